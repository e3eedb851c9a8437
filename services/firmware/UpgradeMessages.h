// Messages the upload threads post to the firmware upgrade dialog.
#pragma once

#include "platform/WindowMessage.h"

constexpr int WM_POSTUPGRADEENABLE = platform::WM_USER + 40;  // enable Upgrade
constexpr int WM_POSTUPGRADEDISABLE = platform::WM_USER + 41; // disable Upgrade
constexpr int WM_POSTUPGRADECLOSE = platform::WM_USER + 42;   // end the dialog with 0

constexpr UINT IDS_UPGRADE_OVERWRITE_FLASH = 4048; // the upload is done
constexpr UINT IDS_UPGRADE_ERROR = 4077;           // "Upgrade firmware error"
