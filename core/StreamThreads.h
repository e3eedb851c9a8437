// The three video threads of a session: the stream receiver, the compose
// (decode) thread and the show thread. Each returns when its session ends or
// its stop event is set.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <atomic>

DWORD Jpeg_TCP_Get_Image_Data_Thread(platform::Event& stop);
DWORD Jpeg_Compose_Image_Data_Thread(platform::Event& stop);
DWORD Jpeg_Show_Image_Data_Thread(platform::Event& stop);

#if __has_include("core/StreamError.h")
#include "core/StreamError.h"
#else
// The receiver's last error code (4097 to 4100); never reset.
extern std::atomic<DWORD> g_dwStreamError;
#define QUENNET_STREAM_ERROR_HERE 1
#endif

constexpr DWORD kStreamErrorHeader = 4097;
constexpr DWORD kStreamErrorConnect = 4098;
constexpr DWORD kStreamErrorEnded = 4099;
constexpr DWORD kStreamErrorNoSlot = 4100;
