// User messages posted to the settings window.
#pragma once

#include "platform/WindowMessage.h"
#include "settings/search/PickedEvent.h" // WM_POSTPICKEVENT, from the Full List dialog
// From the Server Time Config page after "Sync Time": store its SNTP values.
constexpr int WM_POSTSYNCTIMEDONE = platform::WM_USER + 0x1C;
