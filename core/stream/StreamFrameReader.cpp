#include "core/stream/StreamFrameReader.h"

#include "core/stream/JpegFrame.h"

#include <algorithm>
#include <cstring>

StreamFrameReader::StreamFrameReader(ReadFn read, ParseFn parse, BYTE* readBuffer, bool newFormat,
                                     bool isK40T)
    : m_read(std::move(read)), m_parse(std::move(parse)), m_buf(readBuffer), m_newFormat(newFormat),
      m_isK40T(isK40T) {}

int StreamFrameReader::Fill(std::atomic<DWORD>* receivedBytes) {
    int n = m_carry;
    m_carry = 0;
    // Carried bytes are worked on first; more is read only when they are not
    // enough to go on (or there are none).
    if (n >= kStreamReadSize || (n > 0 && !m_needMore))
        return n;
    m_needMore = false;
    const int k = m_read(m_buf + n, kStreamReadSize - n);
    if (k <= 0)
        return -1;
    if (receivedBytes)
        receivedBytes->fetch_add(DWORD(k));
    return n + k;
}

void StreamFrameReader::KeepFrom(int offset, int n) {
    const int keep = n - offset;
    if (keep > 0 && offset > 0)
        std::memmove(m_buf, m_buf + offset, size_t(keep));
    m_carry = keep > 0 ? keep : 0;
}

void StreamFrameReader::NeedMore(int n) {
    m_carry = n;
    m_needMore = true;
}

void StreamFrameReader::StartResync(int offset, int n) {
    m_resync = true;
    ++m_resyncs;
    KeepFrom(offset, n);
}

FrameReadResult StreamFrameReader::ReadFrame(BYTE* slot, DWORD slotCapacity, RTPH_FrameBlock* slotHeader,
                                             std::atomic<DWORD>* receivedBytes) {
    for (;;) {
        *slotHeader = RTPH_FrameBlock{};
        const int n = Fill(receivedBytes);
        if (n < 0)
            return FrameReadResult::FirstReadFailed;

        if (m_resync) {
            // Skip to the byte after the next end-of-picture marker FF D9.
            int i = 0;
            while (i + 1 < n && !(m_buf[i] == 0xFF && m_buf[i + 1] == 0xD9))
                ++i;
            if (i + 1 < n) {
                m_resync = false;
                KeepFrom(i + 2, n);
            } else {
                // An FF at the very end may be the first half of the marker.
                KeepFrom(m_buf[n - 1] == 0xFF ? n - 1 : n, n);
                m_needMore = true;
            }
            continue;
        }

        const std::span<const BYTE> bytes(m_buf, size_t(n));
        const ParsedFrameHeader probe = ParseFrameHeaderBytes(bytes, m_newFormat, m_isK40T);
        if (probe.status == HeaderParseStatus::Incomplete) {
            if (n >= kStreamReadSize)
                StartResync(1, n);
            else
                NeedMore(n); // the rest of the header is still to come
            continue;
        }
        if (probe.status == HeaderParseStatus::Rejected) {
            m_parse(bytes, slotHeader);
            StartResync(1, n);
            continue;
        }
        const int L = int(probe.length);
        const DWORD F = probe.block.dwFrameLength;
        const int r = n - L;
        if (F > 0 && r < 2 && n < kStreamReadSize) {
            NeedMore(n); // wait for the picture's first bytes before acting on the header
            continue;
        }

        // The whole read: whether flag 0x2000's extension is there depends on
        // the byte after the header.
        m_parse(bytes, slotHeader);
        if (F == 0) {
            // No length: what follows is read as the next header.
            KeepFrom(L, n);
            continue;
        }
        const BYTE* payload = m_buf + L;
        if (r >= 2 && !(payload[0] == 0xFF && payload[1] == 0xD8)) {
            StartResync(L, n);
            continue;
        }
        if (F > slotCapacity) {
            // Longer than a receive slot: realign on the picture's end instead.
            StartResync(L, n);
            continue;
        }

        DWORD have = std::min<DWORD>(DWORD(r), F);
        std::memcpy(slot, payload, have);
        KeepFrom(L + int(have), n);
        while (have < F) {
            // The rest of the picture goes straight into the slot, in reads as
            // large as the socket offers (the slot bounds them).
            const int want = int(std::min<DWORD>(kPayloadReadSize, F - have));
            const int k = m_read(slot + have, want);
            if (k <= 0)
                return FrameReadResult::PayloadReadFailed;
            if (receivedBytes)
                receivedBytes->fetch_add(DWORD(k));
            have += DWORD(k);
        }
        if (F < 4 || !IsJpegFrame(slot)) {
            ++m_dropped; // not a picture this client decodes; the stream stays aligned
            continue;
        }
        return FrameReadResult::Frame;
    }
}
