/*
 * Produces a synthetic recording one piece per Next call. The first call appends a fixed header.
 * Each later call appends one frame record, a small header with a byte sum followed by a
 * test-picture JPEG, while the produced count is under the limit. Then comes an index of the
 * records' offsets, and after that Next returns false. Pictures come from a process-wide cache of
 * kFlatPicturePeriod JPEGs, each encoded once.
 */
#include "sim/backup/RecordingSpan.h"

#include "sim/TestPicture.h"

#include <cstring>
#include <mutex>

namespace sim {

namespace {

constexpr uint16_t kMagic = 0x5A51;
constexpr uint32_t kRecordFlags = 0xE00000FF;

// All multi-byte fields are written little-endian.
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = uint8_t(x), v[at + 1] = uint8_t(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(x >> (8 * i));
}
void Append16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8));
}
void Append32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// Day of the week (0 Sunday) of a date.
int DayOfWeek(int y, int m, int d) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        y -= 1;
    // For example, 2000-01-01: y becomes 1999, and 1999 + 499 - 19 + 4 + 0 + 1 = 2484, which
    // modulo 7 is 6, a Saturday.
    return (y + y / 4 - y / 100 + y / 400 + t[(m + 11) % 12] + d) % 7;
}

// The picture of a frame, shared by every span: the test picture repeats,
// so each distinct one is encoded once, when first needed.
const std::vector<uint8_t>& Picture(uint32_t frameNumber) {
    struct Slot {
        std::once_flag once;
        std::vector<uint8_t> jpeg;
    };
    // The flat picture repeats every kFlatPicturePeriod frames, so frames n and n + 256 share a
    // slot.
    static Slot slots[kFlatPicturePeriod];
    Slot& slot = slots[frameNumber % kFlatPicturePeriod];
    // call_once makes concurrent spans wait for a single encoding; an empty result from a failed
    // encode stays cached.
    std::call_once(slot.once, [&] {
        TestPictureEncoder encoder;
        slot.jpeg = encoder.Encode(RecordingSpan::kWidth, RecordingSpan::kHeight, frameNumber, 60);
    });
    return slot.jpeg;
}

} // namespace

RecordingSpan::RecordingSpan(int channel, const RecordingStart& start, uint64_t limit)
    : m_channel(channel), m_start(start), m_limit(limit) {}

bool RecordingSpan::Next(std::vector<uint8_t>& out) {
    if (!m_headerDone) {
        // The 80-byte header, the extension block and the 0xFFFF word.
        std::vector<uint8_t> h(0x5A, 0);
        Put16(h, 0x00, kMagic);
        Put16(h, 0x02, 88);
        std::memcpy(h.data() + 0x04, "K87R", 4);
        const uint16_t created[8] = {uint16_t(m_start.year),
                                     uint16_t(m_start.month),
                                     uint16_t(DayOfWeek(m_start.year, m_start.month, m_start.day)),
                                     uint16_t(m_start.day),
                                     uint16_t(m_start.hour),
                                     uint16_t(m_start.minute),
                                     uint16_t(m_start.second),
                                     0};
        for (int i = 0; i < 8; ++i)
            Put16(h, 0x18 + size_t(2 * i), created[i]);
        // The start's time of day in milliseconds, for example 01:02:03 gives 3723000.
        const uint32_t first = uint32_t((m_start.hour * 3600 + m_start.minute * 60 + m_start.second) * 1000);
        Put32(h, 0x28, first);
        Put16(h, 0x38, 23);
        Put32(h, 0x4C, 2);
        Put32(h, 0x50, 0xFFFFFFFF);
        Put16(h, 0x58, 0xFFFF);
        out.insert(out.end(), h.begin(), h.end());
        m_produced += h.size();
        m_headerDone = true;
        return true;
    }
    // The limit is checked before each record, so the last record can run past it. A limit of 0
    // gives only the header and the index.
    if (m_produced < m_limit) {
        // Each channel is offset by 40 pictures, so frame 0 of channel 2 uses picture 80.
        const std::vector<uint8_t>& jpeg = Picture(m_frame + uint32_t(m_channel) * 40);
        // An empty picture ends the records and moves on to the index.
        if (!jpeg.empty()) {
            const uint32_t time =
                uint32_t((m_start.hour * 3600 + m_start.minute * 60 + m_start.second) * 1000) +
                m_frame * kFrameIntervalMs;
            std::vector<uint8_t> r;
            Append32(r, kRecordFlags);
            Append32(r, m_frame + 1);
            Append32(r, uint32_t(jpeg.size()));
            Append16(r, kWidth);
            Append16(r, kHeight);
            Append32(r, time);
            r.push_back(uint8_t(m_channel + 1));
            r.push_back(0);
            r.push_back(5);
            Append16(r, kMagic);
            // r holds 25 bytes here, so this field is 29; the checksum and the 0xFFFF word then
            // make the record header 31 bytes.
            Append16(r, uint16_t(r.size() + 4));
            uint32_t sum = 0;
            // The sum covers the 27 bytes before it and is cut to 16 bits.
            for (uint8_t b : r)
                sum += b;
            Append16(r, uint16_t(sum));
            Append16(r, 0xFFFF);
            // Each offset counts from the span's first header byte.
            m_offsets.push_back(uint32_t(m_produced));
            out.insert(out.end(), r.begin(), r.end());
            out.insert(out.end(), jpeg.begin(), jpeg.end());
            m_produced += r.size() + jpeg.size();
            ++m_frame;
            return true;
        }
    }
    if (!m_indexDone) {
        // The index holds 8 bytes per record (its offset and a zero word), followed by the record
        // count.
        std::vector<uint8_t> index;
        for (uint32_t o : m_offsets) {
            Append32(index, o);
            Append32(index, 0);
        }
        Append32(index, uint32_t(m_offsets.size()));
        out.insert(out.end(), index.begin(), index.end());
        m_produced += index.size();
        m_indexDone = true;
        return true;
    }
    return false;
}

} // namespace sim
