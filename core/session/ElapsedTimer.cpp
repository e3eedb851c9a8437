/*
 * Keeps one process-wide start tick. A restart takes a new start only once after each reached
 * deadline, so repeated restarts between deadlines keep the first start.
 */
#include "core/session/ElapsedTimer.h"

#include <chrono>

std::atomic<BOOL> g_fElapsedRestart{TRUE};
std::atomic<DWORD> g_dwElapsedStart{0};

DWORD GetTickCount() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

BOOL RestartElapsedTimer() {
    if (g_fElapsedRestart.exchange(FALSE))
        g_dwElapsedStart = GetTickCount();
    return TRUE;
}

BOOL ElapsedSecondsReached(DWORD dwSeconds) {
    const DWORD elapsed = GetTickCount() - g_dwElapsedStart.load();
    // Widening to 64 bits keeps dwSeconds * 1000 from wrapping, and the unsigned subtraction above
    // absorbs a tick-count wrap.
    if (uint64_t(elapsed) >= uint64_t(dwSeconds) * 1000u) {
        g_fElapsedRestart = TRUE;
        return TRUE;
    }
    return FALSE;
}
