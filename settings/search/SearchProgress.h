// The settings window's progress bar as the sender of the search windows'
// long fetches.
#pragma once

#include "services/ProgressSender.h"

// Sends each command to the open settings window's progress mailbox (dropped
// while no settings window is open).
ProgressSender SettingsWindowProgress();
