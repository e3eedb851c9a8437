// The recording a simulated DVR hands out for a network backup: a ".qnt"
// recording of one channel's test pictures from the asked start time, one
// picture every 100 ms, produced piece by piece so that a span of a few MB
// never has to be held whole. The test picture repeats, so each distinct
// picture is encoded once in the process, when first needed, and reused by
// every span: a span costs little more to produce than to copy, and the
// pictures kept are one period's.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

struct RecordingStart {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class RecordingSpan {
  public:
    // channel counted from 0; limit: the span's length in bytes (at least
    // the file header; the closing index comes on top of it).
    RecordingSpan(int channel, const RecordingStart& start, uint64_t limit);

    // Appends the next piece (the header, one record, or the index) to out;
    // false once everything has been produced.
    bool Next(std::vector<uint8_t>& out);
    uint64_t Produced() const { return m_produced; }

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr uint32_t kFrameIntervalMs = 100;

  private:
    int m_channel;
    RecordingStart m_start;
    uint64_t m_limit;
    uint64_t m_produced = 0;
    bool m_headerDone = false;
    bool m_indexDone = false;
    uint32_t m_frame = 0;
    std::vector<uint32_t> m_offsets;
};

} // namespace sim
