/*
 * Turns the window's frame and byte counters into status-line texts. A caller checks
 * RateUpdateDue, or calls ComputeRateFigures against its last statistics tick. When the figures
 * are due, it shows RateStatusText and resets its counters. When PicturesStalled reports no recent
 * picture, it shows StalledRateStatusText instead. Tick differences are read as signed 32-bit
 * values, so a wrapped counter still compares by its true distance.
 */
#include "mainwnd/DrawStatistics.h"

#include <cstdio>
#include <cstring>

std::string AlarmChannelText(WORD alarmData) {
    if (alarmData == 0)
        return {};
    // Bit 0 counts as channel 1. For 0x0004 the loop shifts twice and gives "3"; the zero check
    // above keeps the loop from running forever.
    int channel = 1;
    while (!(alarmData & 1u)) {
        alarmData = WORD(alarmData >> 1);
        ++channel;
    }
    return std::to_string(channel);
}

namespace {

std::string FrameRateText(float frameRate) {
    char text[64];
    std::snprintf(text, sizeof text, "FR:%.2f fps ", double(frameRate));
    return text;
}

std::string DataRateText(uint64_t kbps) {
    char text[64];
    std::snprintf(text, sizeof text, "DR:%llu kbps ", static_cast<unsigned long long>(kbps));
    return text;
}

} // namespace

bool RateUpdateDue(DWORD now, DWORD statTick) {
    return int32_t(uint32_t(now) - uint32_t(statTick)) >= kStatisticsPeriodMs;
}

RateFigures ComputeRateFigures(DWORD now, DWORD statTick, DWORD shownFrames, DWORD lastFrames,
                               DWORD receivedBytes) {
    RateFigures f;
    const int32_t elapsed = int32_t(uint32_t(now) - uint32_t(statTick));
    if (elapsed < kStatisticsPeriodMs)
        return f;
    f.due = true;
    const int64_t frames = int64_t(shownFrames) - int64_t(lastFrames);
    // The magnitude is used even if lastFrames is ahead of shownFrames.
    const uint64_t newFrames = uint64_t(frames < 0 ? -frames : frames);
    // For example, 50 new frames over 2000 ms give 25.00 fps.
    f.frameRate = float(double(newFrames * 1000) / double(elapsed));
    // Each division truncates. For example, 500000 bytes over 2000 ms give 250000 bytes/s, times 8
    // is 2000000, and divided by 1024 that is 1953 kbps.
    f.kbps = uint64_t(receivedBytes) * 1000 / uint64_t(elapsed) * 8 / 1024;
    f.frameRateText = FrameRateText(f.frameRate);
    f.dataRateText = DataRateText(f.kbps);
    return f;
}

std::string RateStatusText(const RateFigures& figures, bool videoLoss) {
    if (videoLoss)
        return "Video Loss!";
    return figures.frameRateText + figures.dataRateText;
}

bool PicturesStalled(DWORD now, DWORD lastPicture) {
    return int32_t(uint32_t(now) - uint32_t(lastPicture)) > kStatisticsPeriodMs;
}

std::string StalledRateStatusText() {
    return FrameRateText(0.0f) + DataRateText(0);
}

std::string HeaderStatusText(const char* headerText, size_t capacity) {
    if (!headerText || capacity == 0)
        return {};
    // strnlen never reads past capacity, so a header without a terminator is cut at capacity
    // bytes.
    const size_t n = strnlen(headerText, capacity);
    if (n == 0)
        return {};
    return "HU: " + std::string(headerText, n);
}
