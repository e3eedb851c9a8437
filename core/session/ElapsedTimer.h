// The elapsed-time pair and the tick count it runs on.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>

extern std::atomic<BOOL> g_fElapsedRestart; // initially TRUE
extern std::atomic<DWORD> g_dwElapsedStart; // tick count in ms

// Milliseconds of a monotonic clock, wrapping at 32 bits.
DWORD GetTickCount();
// Takes the current tick count as the start when a restart is due. TRUE.
BOOL RestartElapsedTimer();
// TRUE (and a restart due) when dwSeconds have passed since the start.
BOOL ElapsedSecondsReached(DWORD dwSeconds);
