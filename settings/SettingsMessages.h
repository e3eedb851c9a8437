// User messages posted to the settings window.
#pragma once

#include "platform/WindowMessage.h"

// From the Full List dialog: show the Network Backup page, which takes the picked event.
constexpr int WM_POSTPICKEVENT = platform::WM_USER + 0x15;
// From the Server Time Config page after "Sync Time": store its SNTP values.
constexpr int WM_POSTSYNCTIMEDONE = platform::WM_USER + 0x1C;
