// Progress of the long fetches: commands for a progress bar (1 show, 2 total,
// 3 position, 4 hide), sent from the fetching thread.
#pragma once

#include <functional>

using ProgressSender = std::function<void(int command, int value)>;
