/*
 * Tests StreamFrameReader by feeding it a scripted byte stream of framed pictures and collecting
 * what it delivers into a receive slot. Harness wires a ScriptedStream in as the reader's read
 * callback and an RTPH_Struct's ParseHeader as its header callback, counting each parse. ReadAll
 * calls ReadFrame until it returns anything but Frame. Old-format frames are a little-endian flag
 * word, a little-endian length, a channel byte and the picture bytes. The tests cut that stream at
 * chosen points and insert junk, APP0 pictures, oversized lengths and truncated payloads, then
 * check the frames, the resync and drop counts, and the final result.
 */
#include "core/stream/StreamFrameReader.h"
#include "core/media/ByteOrder.h"
#include "core/stream/RTPH_Struct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A picture-like payload: FF D8 FF DB ... FF D9, with a marker byte inside.
Bytes Jpeg(size_t size, BYTE mark, bool app0 = false) {
    // Every byte starts as the marker, then the first four and last two are overwritten, so size
    // must be at least 4 for those writes to stay inside the vector.
    Bytes b(size, mark);
    b[0] = 0xFF, b[1] = 0xD8, b[2] = 0xFF, b[3] = app0 ? 0xE0 : 0xDB;
    b[size - 2] = 0xFF, b[size - 1] = 0xD9;
    return b;
}

// Builds a 9-byte header with flags 0x0041 (bits 0x0001 and 0x0040), then the length, then the
// channel; a 300-byte picture becomes 309 bytes. A nonzero claimedLength replaces the real size,
// so a test can claim more bytes than follow.
Bytes OldFrame(const Bytes& jpeg, DWORD claimedLength = 0, BYTE channel = 1) {
    Bytes b(4 + 4 + 1);
    PutLE32(b.data(), 0x0001 | 0x0040);
    PutLE32(b.data() + 4, claimedLength ? claimedLength : DWORD(jpeg.size()));
    b[8] = channel;
    b.insert(b.end(), jpeg.begin(), jpeg.end());
    return b;
}

// Hands the stream out in the chunk sizes given (the rest in 1400-byte reads).
class ScriptedStream {
  public:
    ScriptedStream(Bytes data, std::vector<size_t> chunks = {})
        : m_data(std::move(data)), m_chunks(chunks.begin(), chunks.end()) {}
    // Each read returns the smallest of max, the next scripted chunk and what is left; once the
    // chunks run out, only max limits it. At the end it returns -1, which a reader waiting for a
    // new frame reports as FirstReadFailed.
    int Read(BYTE* dst, int max) {
        if (m_pos >= m_data.size())
            return -1;
        size_t n = size_t(max);
        if (!m_chunks.empty()) {
            n = std::min(n, m_chunks.front());
            m_chunks.pop_front();
        }
        n = std::min(n, m_data.size() - m_pos);
        std::copy_n(m_data.begin() + long(m_pos), n, dst);
        m_pos += n;
        ++m_reads;
        return int(n);
    }
    int Reads() const { return m_reads; }

  private:
    Bytes m_data;
    std::deque<size_t> m_chunks;
    size_t m_pos = 0;
    int m_reads = 0;
};

struct Harness {
    // stream, readBuffer and record are declared before reader, so they exist when reader is built
    // with callbacks into them. fNewHeader is set in the body, before any ReadFrame call can reach
    // ParseHeader.
    explicit Harness(Bytes data, std::vector<size_t> chunks = {}, bool newFormat = false)
        : stream(std::move(data), std::move(chunks)),
          reader([this](BYTE* d, int m) { return stream.Read(d, m); },
                 [this](std::span<const BYTE> h, RTPH_FrameBlock* slotHeader) {
                     // ParseHeader writes into L, and the value is not used; only the count of
                     // calls matters to the tests.
                     int L = 0;
                     ++parses;
                     record.ParseHeader(h, &L, slotHeader, HeaderParseInputs{}, nullptr);
                 },
                 readBuffer, newFormat, false) {
        record.fNewHeader = newFormat ? 1 : 0;
    }
    // Reads frames until the stream ends; returns each frame's first payload byte after the SOI.
    std::vector<Bytes> ReadAll(FrameReadResult* last = nullptr) {
        std::vector<Bytes> frames;
        for (;;) {
            RTPH_FrameBlock h{};
            // received is a running byte total; the first test shows that it counts header bytes
            // as well as picture bytes.
            FrameReadResult r = reader.ReadFrame(slot.data(), kReceiveSlotBytes, &h, &received);
            if (r != FrameReadResult::Frame) {
                if (last)
                    *last = r;
                return frames;
            }
            // The slot holds the picture alone, without its header, so frames compare directly
            // with the bytes Jpeg built.
            frames.emplace_back(slot.begin(), slot.begin() + long(h.dwFrameLength));
        }
    }
    ScriptedStream stream;
    BYTE readBuffer[kStreamReadSize];
    RTPH_Struct record;
    StreamFrameReader reader;
    Bytes slot = Bytes(kReceiveSlotBytes);
    std::atomic<DWORD> received{0};
    int parses = 0;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(StreamFrameReader, SmallAndLargeFramesBackToBack) {
    const Bytes a = Jpeg(300, 0x11), b = Jpeg(5000, 0x22), c = Jpeg(100, 0x33);
    Harness h(Concat({OldFrame(a), OldFrame(b), OldFrame(c)}));
    FrameReadResult end;
    auto frames = h.ReadAll(&end);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(frames[1], b);
    EXPECT_EQ(frames[2], c);
    EXPECT_EQ(end, FrameReadResult::FirstReadFailed);
    // Three 9-byte headers plus 300 + 5000 + 100 picture bytes gives 5427.
    EXPECT_EQ(h.received.load(), DWORD(3 * 9 + 300 + 5000 + 100));
}

TEST(StreamFrameReader, HeaderSplitAcrossReadsIsCompletedAndParsedOnce) {
    const Bytes a = Jpeg(2000, 0x44), b = Jpeg(700, 0x55);
    // Cuts: inside the first header, right after a header, one byte into the payload.
    for (std::vector<size_t> chunks : {std::vector<size_t>{3, 1400}, {9}, {10}, {2009 + 5}, {2009 + 9}}) {
        Harness h(Concat({OldFrame(a), OldFrame(b)}), chunks);
        auto frames = h.ReadAll();
        ASSERT_EQ(frames.size(), 2u) << chunks[0];
        EXPECT_EQ(frames[0], a);
        EXPECT_EQ(frames[1], b);
        EXPECT_EQ(h.parses, 2) << chunks[0];
        EXPECT_EQ(h.reader.Resyncs(), 0u);
    }
}

TEST(StreamFrameReader, JunkBeforeAFrameResynchronisesOnThePictureEnd) {
    const Bytes a = Jpeg(500, 0x11), b = Jpeg(600, 0x22), c = Jpeg(700, 0x33);
    const Bytes junk = {'J', 'U', 'N', 'K', 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    // The 13 junk bytes sit between frames, so b may be lost while the reader resynchronises; only
    // the first and last frames are checked.
    Harness h(Concat({OldFrame(a), junk, OldFrame(b), OldFrame(c)}));
    auto frames = h.ReadAll();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front(), a);
    EXPECT_EQ(frames.back(), c);
    EXPECT_GE(h.reader.Resyncs(), 1u);
}

// An FF E0 picture is dropped as a whole frame, so the next header is found without any resync.
TEST(StreamFrameReader, App0PictureIsDroppedAndTheStreamStaysAligned) {
    const Bytes a = Jpeg(500, 0x11), app0 = Jpeg(3000, 0x22, true), c = Jpeg(700, 0x33);
    Harness h(Concat({OldFrame(a), OldFrame(app0), OldFrame(c)}));
    auto frames = h.ReadAll();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(frames[1], c);
    EXPECT_EQ(h.reader.DroppedFrames(), 1u);
    EXPECT_EQ(h.reader.Resyncs(), 0u);
}

TEST(StreamFrameReader, LengthLargerThanTheSlotResynchronisesInsteadOfOverrunning) {
    const Bytes a = Jpeg(500, 0x11), c = Jpeg(700, 0x33);
    Bytes big = Jpeg(20000, 0x22);
    // The filler brings the claimed 150000 bytes after the header, so the test expects a resync
    // rather than a slot filled with that claimed length.
    Bytes oversized = OldFrame(big, 150000);
    oversized.resize(oversized.size() + (150000 - big.size()), 0); // filler after the picture
    Harness h(Concat({OldFrame(a), oversized, OldFrame(c)}));
    auto frames = h.ReadAll();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front(), a);
    EXPECT_EQ(frames.back(), c);
    EXPECT_GE(h.reader.Resyncs(), 1u);
}

TEST(StreamFrameReader, HeaderWithoutLengthIsFollowedByTheNextHeader) {
    const Bytes a = Jpeg(500, 0x11);
    // Flag 0x0040 without 0x0001 gives a 5-byte header with no length word, and the next header
    // follows directly with no resync.
    Bytes noLength(4 + 1);
    PutLE32(noLength.data(), 0x0040);
    noLength[4] = 3;
    Harness h(Concat({noLength, OldFrame(a)}));
    auto frames = h.ReadAll();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(h.reader.Resyncs(), 0u);
}

TEST(StreamFrameReader, RejectedNewHeaderResynchronises) {
    const Bytes a = Jpeg(500, 0x11), b = Jpeg(800, 0x22);
    auto newFrame = [](const Bytes& jpeg, WORD marker) {
        // A new-format header is 8 bytes: a 16-bit marker, a 16-bit length and four zero bytes.
        // Marker 7 is rejected and marker 1 accepted, so only b arrives.
        Bytes h(8);
        PutLE16(h.data(), marker);
        PutLE16(h.data() + 2, WORD(jpeg.size()));
        h.insert(h.end(), jpeg.begin(), jpeg.end());
        return h;
    };
    Harness h(Concat({newFrame(a, 7), newFrame(b, 1)}), {}, true);
    auto frames = h.ReadAll();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], b);
}

TEST(StreamFrameReader, FailedPayloadReadIsReportedAsSuch) {
    Bytes frame = OldFrame(Jpeg(5000, 0x11));
    // Only 3000 of the frame's 5009 bytes remain, so the stream ends in the middle of the payload.
    frame.resize(3000);
    Harness h(frame);
    FrameReadResult end;
    auto frames = h.ReadAll(&end);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(end, FrameReadResult::PayloadReadFailed);
}

TEST(StreamFrameReader, OneByteReadsStillDeliverEveryFrame) {
    const Bytes a = Jpeg(300, 0x11), b = Jpeg(200, 0x22);
    // 2000 one-byte chunks cover all 518 bytes of the two frames, so every read returns a single
    // byte.
    Harness h(Concat({OldFrame(a), OldFrame(b)}), std::vector<size_t>(2000, 1));
    auto frames = h.ReadAll();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], b);
    EXPECT_EQ(h.parses, 2);
}

} // namespace
