// Progress of the search windows' long fetches: commands for the settings
// window's progress bar (1 show, 2 total, 3 position, 4 hide).
#pragma once

#include <functional>

using ProgressSender = std::function<void(int command, int value)>;

// Sends each command to the open settings window's progress mailbox (dropped
// while no settings window is open).
ProgressSender SettingsWindowProgress();
