// The live stream receiver's last error code (4097 to 4100; 0 before any).
#pragma once

#include "platform/WinTypes.h"

#include <atomic>

extern std::atomic<DWORD> g_dwStreamError;

// The receiver's last error code.
DWORD GetStreamError();
