// Progress of the long fetches and downloads: commands for a progress bar,
// sent from the working thread in the order SHOW, TOTAL, any number of
// POSITION, HIDE.
#pragma once

#include <cstdint>
#include <functional>

enum ProgressCommand : int32_t {
    PROGRESS_NONE = 0,     // written only when the window goes
    PROGRESS_SHOW = 1,     // empty bar, 0 %
    PROGRESS_TOTAL = 2,    // value: what counts as 100 %
    PROGRESS_POSITION = 3, // value: how far
    PROGRESS_HIDE = 4,
};

using ProgressSender = std::function<void(int command, int value)>;
