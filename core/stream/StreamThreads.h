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

#include "core/stream/StreamError.h" // g_dwStreamError, the receiver's last error code

// Seconds one stream read waits before the stream counts as stalled (20; tests shorten it).
extern std::atomic<int> g_iStreamReadTimeout;

constexpr DWORD kStreamErrorHeader = 4097;
constexpr DWORD kStreamErrorConnect = 4098;
constexpr DWORD kStreamErrorEnded = 4099;
constexpr DWORD kStreamErrorNoSlot = 4100;
