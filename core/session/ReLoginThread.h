// The login thread of the main window: logs in, retrying with growing pauses
// until it succeeds or is asked to stop, fetches the device information, has
// the session resources rebuilt and starts the new session.
#pragma once

#include <cstdint>
#include <string>

#include "core/session/ModelChannels.h" // ClampSelectedChannel
#include "platform/Sync.h"
#include "platform/WinTypes.h"

DWORD ReLogin_Thread(platform::Event& stop);

// The pauses of the retry loop, in ms (tests shorten them).
struct ReLoginTiming {
    uint32_t refusedPauseMs = 20000; // after a refusal (status 202)
    uint32_t failedPauseMs = 3000;   // before the failure is shown
    uint32_t backoffUnitMs = 3000;   // per 2000 attempts
    uint32_t backoffCapMs = 30000;
    uint32_t retryPauseMs = 2000; // before the next attempt
    uint32_t startPauseMs = 2000; // after the rebuild, before the start events
};
extern ReLoginTiming g_ReLoginTiming;

// The back-off pause after failed attempt n (0-based), in ms.
constexpr uint32_t ReLoginBackoffMs(uint32_t attempt, uint32_t unitMs = 3000, uint32_t capMs = 30000) {
    uint32_t ms = (attempt / 2000 + 1) * unitMs;
    return ms < capMs ? ms : capMs;
}

