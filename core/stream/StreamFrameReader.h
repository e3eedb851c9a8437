// Reads the live stream one frame at a time: frame header, then the JPEG,
// into a receive slot. Keeps the bytes that arrive ahead of the next frame,
// completes a header split across reads, and realigns on a JPEG's end marker
// after bytes that do not form a frame. The socket is behind a read function,
// so the rules run the same on a scripted byte stream.
#pragma once

#include "core/stream/FrameHeaderParser.h"
#include "core/stream/RTPH_FrameBlock.h"

#include <atomic>
#include <functional>
#include <span>

constexpr int kStreamReadSize = 1400;
constexpr DWORD kReceiveSlotBytes = 102400;
// Largest read into a slot once a frame's header is parsed.
constexpr DWORD kPayloadReadSize = 65536;

enum class FrameReadResult {
    Frame,             // a whole JPEG is in the slot and its header in the slot's copy
    FirstReadFailed,   // the read at the start of a frame failed
    PayloadReadFailed, // a read inside the JPEG failed
};

class StreamFrameReader {
  public:
    // Reads up to max bytes into dst; returns the count, or 0 or less on failure.
    using ReadFn = std::function<int(BYTE* dst, int max)>;
    // Parses a whole header into the session's record (with its side effects)
    // and the slot's header copy.
    using ParseFn = std::function<void(std::span<const BYTE> header, RTPH_FrameBlock* slotHeader)>;

    // readBuffer holds kStreamReadSize bytes and lives as long as the reader.
    StreamFrameReader(ReadFn read, ParseFn parse, BYTE* readBuffer, bool newFormat, bool isK40T);

    FrameReadResult ReadFrame(BYTE* slot, DWORD slotCapacity, RTPH_FrameBlock* slotHeader,
                              std::atomic<DWORD>* receivedBytes = nullptr);

    // Counters for the trace and the tests.
    DWORD Resyncs() const { return m_resyncs; }
    DWORD DroppedFrames() const { return m_dropped; }
    int CarriedBytes() const { return m_carry; }

  private:
    int Fill(std::atomic<DWORD>* receivedBytes);
    void KeepFrom(int offset, int n); // the bytes from offset become the carry-over
    void StartResync(int offset, int n);
    void NeedMore(int n); // keep all n bytes and read more before the next try

    ReadFn m_read;
    ParseFn m_parse;
    BYTE* m_buf;
    bool m_newFormat;
    bool m_isK40T;
    int m_carry = 0;
    bool m_resync = false;
    bool m_needMore = false;
    DWORD m_resyncs = 0;
    DWORD m_dropped = 0;
};
