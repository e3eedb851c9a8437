// The per-picture figures of the status line: the alarm-channel text and the
// frame-rate and data-rate figures, updated at the first picture at least two
// seconds after the previous update, and shown at zero once no picture has
// come for longer than that. Pure functions over the counters.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

constexpr int32_t kStatisticsPeriodMs = 2000;

// The number of the lowest set channel bit, counting from 1 for bit 0, or ""
// when no bit is set.
std::string AlarmChannelText(WORD alarmData);

struct RateFigures {
    bool due = false; // the period has passed: update the figures and reset the counters
    float frameRate = 0.0f;
    uint64_t kbps = 0;
    std::string frameRateText; // "FR:%.2f fps "
    std::string dataRateText;  // "DR:%lu kbps "
};

// True when the period has passed since statTick: the counters are then taken.
bool RateUpdateDue(DWORD now, DWORD statTick);

// now and statTick are millisecond ticks; a difference that is negative as a
// signed 32-bit number (the counter wrapped, or the start tick lies ahead)
// is not due. The frame count difference and bytes x 1000 are computed in 64
// bits, so a long period or a fast stream gives the true figures.
RateFigures ComputeRateFigures(DWORD now, DWORD statTick, DWORD shownFrames, DWORD lastFrames,
                               DWORD receivedBytes);

// The status line after an update: "Video Loss!", or the two rate texts.
std::string RateStatusText(const RateFigures& figures, bool videoLoss);

// True when no picture has come for longer than the statistics period since
// the one drawn at lastPicture (a negative difference is not a stall).
bool PicturesStalled(DWORD now, DWORD lastPicture);
// The two rate texts at zero ("FR:0.00 fps DR:0 kbps "): what the status line
// shows while pictures do not arrive.
std::string StalledRateStatusText();
// "HU: " and the frame header's text, or "" when the header carried none.
std::string HeaderStatusText(const char* headerText, size_t capacity);
