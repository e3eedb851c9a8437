#include "core/session/KernelChannel.h"

#include <cstring>
#include <string>

#include "core/config/TraceLog.h"
#include "core/player/PlayerLauncher.h"
#include "core/session/App_Struct.h"
#include "core/session/LoginResource.h"
#include "core/session/LoginThreads.h"
#include "core/session/MainWindowInterface.h"
#include "core/session/ReLoginThread.h"
#include "core/session/SystemObject.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "res/strings/MessageIds.h"

namespace {

std::shared_ptr<platform::Waitable> StopOfCurrentThread() {
    // The current thread's stop event outlives this call.
    if (CoreThread* t = CoreThread::Current())
        return UnownedRef(t->StopEvent());
    return nullptr;
}

// Signals a process thread's request event and waits up to ms for its answer
// (a core thread also wakes on its stop event); TRUE when the answer came.
BOOL RequestAndWait(const EventHandle& notify, const EventHandle& answer, uint32_t ms) {
    if (!SetEvent(notify))
        return FALSE;
    auto reply = answer.Get();
    if (!reply)
        return FALSE;
    if (auto stop = StopOfCurrentThread())
        return WaitForObjects({reply, stop}, ms) == platform::WAIT_OBJECT_0;
    return platform::WaitForSingle(reply.get(), ms) == platform::WAIT_OBJECT_0;
}

void StartPlayer(const char* text) {
    // Copy the sender's text before the slot is given back.
    std::string path = text ? std::string(text, strnlen(text, kMaxPlayerPathLength + 1)) : std::string();
    if (path.empty() || path.size() > kMaxPlayerPathLength) {
        platform::ShowMessageId(IDS_PLAYER_FAILED);
        return;
    }
    if (!LaunchPlayerProgram(path, PlayerStartMode::Convert))
        platform::ShowMessageId(IDS_PLAYER_FAILED);
}

void HandleStreamLost(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    const LoginThreadTable& hooks = GetLoginThreadTable();
    if (hooks.stopRecordingsForLostStream)
        hooks.stopRecordingsForLostStream();
    WriteTraceLog("case Get_Image_TimeOut_Message");
    RequestSessionTearDown(10000); // also ends when this thread is asked to stop
    if (MainWindowInterface* main = app->lp_MainDialog.load()) {
        main->SetToolButtonState(1, 1);
        main->ClearHeaderText();
        main->ClearAlarmChannelText();
    }
    EndThread(app->h_ReLoginThread, 30);
    if (stop.IsSet() || app->f_ShuttingDown.load())
        return;
    StartThread(app->h_ReLoginThread, app->dw_ReLoginThreadID, "ReLogin_Thread", ReLogin_Thread);
}

void HandleLoadAlarmAudio() {
    App_Struct* app = g_lpApp;
    const LoginThreadTable& hooks = GetLoginThreadTable();
    SetEvent(app->h_StopAlarmWaveEvent);
    if (!hooks.loadAlarmWave || !hooks.loadAlarmWave(app->CSettingINI.m_strTriggerWavPath)) {
        platform::ShowMessageId(IDS_ALARM_AUDIO_LOAD_FAILED);
        return;
    }
    CreateEventHandle(app->h_WaveBufferDoneEvent, false);
    CreateEventHandle(app->h_StopAlarmWaveEvent, false);
    if (hooks.setAlarmWaveDoneEvent)
        hooks.setAlarmWaveDoneEvent(app->h_WaveBufferDoneEvent.Get());
}

} // namespace

void GiveShownSlotBack(App_Struct& app) {
    int held = app.i_ShowSlotsHeld.load();
    while (held > 0 && !app.i_ShowSlotsHeld.compare_exchange_weak(held, held - 1)) {
    }
    if (held > 0)
        ReleaseSemaphore(app.h_ImageBufferFreeSem);
}

BOOL SendKernelMessage(DWORD code, const char* text, uintptr_t param) {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    auto freeSem = app->h_KernelMessageFreeSem.Get();
    if (!freeSem)
        return FALSE;
    uint32_t r;
    if (auto stop = StopOfCurrentThread())
        r = WaitForObjects({freeSem, stop}, platform::INFINITE_WAIT);
    else
        r = platform::WaitForSingle(freeSem.get(), platform::INFINITE_WAIT);
    if (r != platform::WAIT_OBJECT_0)
        return FALSE;
    app->lp_KernelMessageText = text;
    app->dw_KernelMessageParam = param;
    app->dw_KernelMessage = code;
    if (!ReleaseSemaphore(app->h_KernelMessageSem)) {
        freeSem->Release();
        return FALSE;
    }
    return TRUE;
}

DWORD Process_KernelMessageThread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    const std::shared_ptr<platform::Waitable> stopRef = UnownedRef(stop);
    for (;;) {
        auto request = app->h_KernelMessageSem.Get();
        if (!request)
            return 0; // the channel was closed
        uint32_t r = WaitForObjects({request, stopRef}, platform::INFINITE_WAIT);
        if (r != platform::WAIT_OBJECT_0)
            return 0; // asked to stop
        const DWORD code = app->dw_KernelMessage.load();
        bool channelFree = false;
        switch (code) {
        case Get_Image_TimeOut_Message:
            HandleStreamLost(stop);
            break;
        case Show_Image_Message: {
            // The picture is the one in the slot the request names; its slot
            // is known now, so the channel is free at once: the show thread
            // hands on the next picture while this one is drawn, and the
            // drawing goes on to it without waiting for a wake-up between.
            const WORD slot = WORD(app->dw_KernelMessageParam.load() % kImageSlotCount);
            ReleaseSemaphore(app->h_KernelMessageFreeSem);
            channelFree = true;
            MainWindowInterface* main = app->lp_MainDialog.load();
            if (main && app->lp_ImageBuffer) {
                const ImageSlot_Struct& info = app->m_ImageSlotInfo[slot];
                app->w_ShowWidth = info.wWidth;
                app->w_ShowHeight = info.wHeight;
                app->f_VideoLoss = info.fVideoLoss;
                app->lp_ShowPicture = app->lp_ImageBuffer.get() + size_t(slot) * kPictureBufferBytes;
                main->DrawVideoFrame();
            } else {
                SetEvent(app->h_FinishShowImageJobEvent); // nothing to draw on: free the picture
            }
            GiveShownSlotBack(*app);
            break;
        }
        case Load_Alarm_Audio_Message:
            HandleLoadAlarmAudio();
            break;
        case Stop_Alarm_Audio_Message:
            if (auto take = GetLoginThreadTable().takeAlarmWaveStopRequest; take && take())
                SetEvent(app->h_StopAlarmWaveEvent);
            break;
        case Exit_Kernel_Message:
            return 0; // the slot stays taken until the channel is closed
        case Execute_Player_Message:
            StartPlayer(app->lp_KernelMessageText.load());
            break;
        default:
            break;
        }
        if (!channelFree)
            ReleaseSemaphore(app->h_KernelMessageFreeSem);
    }
}

DWORD Process_Terminate_Thread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    const std::shared_ptr<platform::Waitable> stopRef = UnownedRef(stop);
    for (;;) {
        auto notify = app->h_Process_Notify_TerminateEvent.Get();
        if (!notify || WaitForObjects({notify, stopRef}, platform::INFINITE_WAIT) != platform::WAIT_OBJECT_0)
            return 0;
        app->f_VideoRunning = FALSE;
        app->i_LifeTime = -1;
        SetEvent(app->h_EndofShowImageEvent);
        SetEvent(app->h_EndofGetJpegImageEvent);
        SetEvent(app->h_StopConnectionTimerEvent);
        ExitLoginResource();
        ReleaseSemaphoreResource();
        SetEvent(app->h_Process_Reply_TerminateEvent);
    }
}

DWORD Process_Init_Thread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    const std::shared_ptr<platform::Waitable> stopRef = UnownedRef(stop);
    for (;;) {
        auto notify = app->h_Process_Notify_InitEvent.Get();
        if (!notify || WaitForObjects({notify, stopRef}, platform::INFINITE_WAIT) != platform::WAIT_OBJECT_0)
            return 0;
        app->w_SocketBufferWriteIndex = 0;
        app->w_SocketBufferReadIndex = 0;
        app->w_QuiloMp4DecodeIndex = 0;
        app->w_ImageBufferShowIndex = 0;
        app->i_ShowSlotsHeld = 0; // a picture of the session before is not given back
        // A reset request left over from the tear-down is dropped before the
        // new receiver starts, so it cannot end the new session at once.
        ResetEvent(app->h_NotifyGetJPEGImageThreadResetEvent);
        ResetEvent(app->h_FeedBackForNotifyResetEvent);
        // A rebuild that fails is not answered (the login's wait runs out);
        // the thread stays to serve the next request.
        if (!InitialSemaphore() || !InitLoginResource())
            continue;
        ResetEvent(app->h_EndofShowImageEvent);
        SetEvent(app->h_Process_Reply_InitEvent);
    }
}

BOOL RequestSessionTearDown(uint32_t ms) {
    App_Struct* app = g_lpApp;
    return app &&
           RequestAndWait(app->h_Process_Notify_TerminateEvent, app->h_Process_Reply_TerminateEvent, ms);
}

BOOL RequestSessionRebuild(uint32_t ms) {
    App_Struct* app = g_lpApp;
    return app && RequestAndWait(app->h_Process_Notify_InitEvent, app->h_Process_Reply_InitEvent, ms);
}

BOOL InitProcessResource() {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    app->f_ShuttingDown = FALSE;
    if (!CreateSemaphoreHandle(app->h_KernelMessageSem, 0, 1) ||
        !CreateSemaphoreHandle(app->h_KernelMessageFreeSem, 1, 1))
        return FALSE;
    CreateEventHandle(app->h_Process_Notify_TerminateEvent, false);
    CreateEventHandle(app->h_Process_Reply_TerminateEvent, false);
    CreateEventHandle(app->h_Process_Notify_InitEvent, false);
    CreateEventHandle(app->h_Process_Reply_InitEvent, false);
    CreateEventHandle(app->h_NotifyGetJPEGImageThreadResetEvent, false);
    CreateEventHandle(app->h_FeedBackForNotifyResetEvent, false);
    CreateEventHandle(app->h_TimerEvent, false);
    if (!StartThread(app->h_Process_Terminate_Thread, app->dw_Process_Terminate_ThreadID,
                     "Process_Terminate_Thread", Process_Terminate_Thread))
        return FALSE;
    if (!StartThread(app->h_Process_Init_Thread, app->dw_Process_Init_ThreadID, "Process_Init_Thread",
                     Process_Init_Thread))
        return FALSE;
    if (!StartThread(app->h_Process_KernelMessageThread, app->dw_Process_KernelMessageThreadID,
                     "Process_KernelMessageThread", Process_KernelMessageThread))
        return FALSE;
    return TRUE;
}

BOOL ExitProcessResource() {
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    // From here on a lost stream starts no new login.
    app->f_ShuttingDown = TRUE;
    if (auto f = GetLoginThreadTable().stopTimer)
        f();
    // Request 6, when the channel and its kernel thread exist. A request 1 in
    // progress may hold the slot for up to 10 s; past that the thread is
    // ended by its stop event below.
    if (auto kernel = app->h_Process_KernelMessageThread.Get()) {
        auto freeSem = app->h_KernelMessageFreeSem.Get();
        for (int waited = 0; freeSem && kernel->IsRunning() && waited < 12000; waited += 50) {
            if (platform::WaitForSingle(freeSem.get(), 50) == platform::WAIT_OBJECT_0) {
                app->lp_KernelMessageText = nullptr;
                app->dw_KernelMessage = Exit_Kernel_Message;
                ReleaseSemaphore(app->h_KernelMessageSem);
                break;
            }
        }
    }
    app->lp_CtrlDeviceRecords.reset();
    app->i_CtrlDeviceCount = 0;
    EndThread(app->h_UpgradeFirmwareThread, 10);
    EndThread(app->h_Process_KernelMessageThread, 20);
    EndThread(app->h_ReLoginThread, 30);
    app->h_ConnectingEvent.Close();
    app->h_Process_Notify_TerminateEvent.Close();
    app->h_Process_Reply_TerminateEvent.Close();
    app->h_Process_Notify_InitEvent.Close();
    app->h_Process_Reply_InitEvent.Close();
    app->h_NotifyGetJPEGImageThreadResetEvent.Close();
    app->h_FeedBackForNotifyResetEvent.Close();
    app->h_TimerEvent.Close();
    app->h_KernelMessageSem.Close();
    app->h_KernelMessageFreeSem.Close();
    EndThread(app->h_Process_Init_Thread, 500);
    EndThread(app->h_Process_Terminate_Thread, 500);
    app->h_DownloadFileMutex.reset();
    return TRUE;
}
