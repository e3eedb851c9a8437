// The login thread of the main window: logs in, retrying with growing pauses
// until it succeeds or is asked to stop, fetches the device information, has
// the session resources rebuilt and starts the new session.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Sync.h"
#include "platform/WinTypes.h"

DWORD ReLogin_Thread(platform::Event& stop);

// The back-off pause after failed attempt n (0-based), in ms.
constexpr uint32_t ReLoginBackoffMs(uint32_t attempt) {
    uint32_t ms = (attempt / 2000 + 1) * 3000;
    return ms < 30000 ? ms : 30000;
}

// The selected channel kept in range for the product id.
BYTE ClampSelectedChannel(const std::string& productId, BYTE channel);
