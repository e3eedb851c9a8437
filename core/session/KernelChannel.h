// The kernel message channel: a one-slot mailbox served by
// Process_KernelMessageThread, and the two threads that tear a session's
// resources down and build them again on request.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <cstdint>

struct App_Struct;

enum KernelMessage : DWORD {
    Get_Image_TimeOut_Message = 1,
    Show_Image_Message = 2,
    No_Operation_Message = 3,
    Load_Alarm_Audio_Message = 4,
    Stop_Alarm_Audio_Message = 5,
    Exit_Kernel_Message = 6,
    Execute_Player_Message = 7,
};

// The playback program beside this one, and the longest text request 7 takes.
constexpr const char* kPlayerProgramName = "Replayon";
constexpr size_t kMaxPlayerPathLength = 501;

// Takes the slot (waiting while another request is carried out; a core thread
// also wakes on its stop event), writes the code and text, and wakes the
// kernel thread. The text stays the sender's and must stay unchanged until the
// slot is free again. FALSE when the channel does not exist or the calling
// thread was asked to stop.
BOOL SendKernelMessage(DWORD code, const char* text = nullptr, uintptr_t param = 0);
// Gives one picture slot handed to the drawing back to the compose thread
// (nothing when none is held, as after a rebuild).
void GiveShownSlotBack(App_Struct& app);

DWORD Process_KernelMessageThread(platform::Event& stop);
DWORD Process_Terminate_Thread(platform::Event& stop);
DWORD Process_Init_Thread(platform::Event& stop);

// Tear-down request: signal `h_Process_Notify_TerminateEvent` and wait up to
// ms for the answer; TRUE when it came.
BOOL RequestSessionTearDown(uint32_t ms = 10000);
// Rebuild request: signal `h_Process_Notify_InitEvent` and wait up to ms.
BOOL RequestSessionRebuild(uint32_t ms = 5000);

BOOL InitProcessResource();
BOOL ExitProcessResource();
