/*
 * Parses the two frame-header layouts into a ParsedFrameHeader through a bounds-checked cursor.
 * Each optional field is there only when its flag bit is set, and fields are read in a fixed
 * order, so every field's offset depends on which earlier bits were set. Running out of bytes at
 * any field stops the parse and reports the size that field would have needed, so the caller can
 * wait for more bytes and parse again. The date-time helpers convert the packed 32-bit field.
 */
#include "core/stream/FrameHeaderParser.h"

#include "core/media/ByteOrder.h"

#include <cstring>

namespace {

// A bounded cursor: every take checks that the bytes are there.
class Cursor {
  public:
    explicit Cursor(std::span<const BYTE> d) : m_data(d) {}
    bool Has(size_t n) const { return m_pos + n <= m_data.size(); }
    size_t Pos() const { return m_pos; }
    const BYTE* Take(size_t n) {
        if (!Has(n)) {
            m_short = true;
            // Need is the end offset of the failed take: 4 bytes at offset 6 of an 8-byte span
            // gives 10.
            m_need = m_pos + n;
            return nullptr;
        }
        const BYTE* p = m_data.data() + m_pos;
        m_pos += n;
        return p;
    }
    bool Short() const { return m_short; }
    size_t Need() const { return m_need; }

  private:
    std::span<const BYTE> m_data;
    size_t m_pos = 0;
    bool m_short = false;
    size_t m_need = 0;
};

ParsedFrameHeader Incomplete(const Cursor& c) {
    ParsedFrameHeader r;
    r.status = HeaderParseStatus::Incomplete;
    r.length = DWORD(c.Need());
    return r;
}

void TakeText(const BYTE* p, RTPH_FrameBlock& b) {
    std::memcpy(b.szHeaderText, p, sizeof b.szHeaderText);
}

ParsedFrameHeader ParseOld(std::span<const BYTE> data) {
    ParsedFrameHeader r;
    RTPH_FrameBlock& b = r.block;
    Cursor c(data);
    const BYTE* p = c.Take(4);
    if (!p)
        return Incomplete(c);
    const DWORD flags = GetLE32(p);
    b.dwHeaderFlags = flags;
    // All three slots start as absent, so a header without event flags still reports the three
    // kinds, in this format's order: alarm input, motion, video loss.
    r.events[0] = {kEventAlarmInput, false, 0};
    r.events[1] = {kEventMotion, false, 0};
    r.events[2] = {kEventVideoLoss, false, 0};

    // Example: flags 0x0041 take the 4-byte frame length, then the 1-byte channel, for a header
    // length of 4 + 4 + 1 = 9.
    if (flags & 0x0001) {
        if (!(p = c.Take(4)))
            return Incomplete(c);
        b.dwFrameLength = GetLE32(p);
    }
    if (flags & 0x0002) {
        if (!(p = c.Take(16)))
            return Incomplete(c);
        TakeText(p, b);
    }
    if (flags & 0x0004) {
        if (!(p = c.Take(2)))
            return Incomplete(c);
        // Two bytes are consumed, but only the first is kept as the state.
        r.hasRetrState = true;
        r.retrState = p[0];
    }
    if (flags & 0x0008) {
        if (!(p = c.Take(1)))
            return Incomplete(c);
        b.bResolution = p[0];
    }
    if (flags & 0x0010) {
        if (!(p = c.Take(1)))
            return Incomplete(c);
        b.bExtraByte = p[0];
    }
    if (flags & 0x0020) {
        if (!(p = c.Take(4)))
            return Incomplete(c);
        // Stored as the raw value times 5, so 200 becomes 1000.
        b.dwTimeStamp = GetLE32(p) * 5u;
    }
    if (flags & 0x0040) {
        if (!(p = c.Take(1)))
            return Incomplete(c);
        b.bChannel = p[0];
    }
    if (flags & 0x0080) {
        if (!(p = c.Take(2)))
            return Incomplete(c);
        b.wAlarmDetect = GetLE16(p);
        r.events[0] = {kEventAlarmInput, true, b.wAlarmDetect};
    }
    if (flags & 0x0100) {
        if (!(p = c.Take(2)))
            return Incomplete(c);
        b.wMotionDetect = GetLE16(p);
        r.events[1] = {kEventMotion, true, b.wMotionDetect};
    }
    if (flags & 0x0200) {
        if (!(p = c.Take(2)))
            return Incomplete(c);
        b.wVideoLoss = GetLE16(p);
        r.events[2] = {kEventVideoLoss, true, b.wVideoLoss};
    }
    if (flags & 0x0400)
        r.networkBackupNotice = true;
    if (flags & 0x0800) {
        if (!(p = c.Take(1)))
            return Incomplete(c);
        b.bCurrentChannel = p[0];
    }
    // The 0x2000 field is read before the 0x1000 flag is tested, and that flag carries no bytes,
    // so the reading order is not plain bit order.
    if (flags & 0x2000) {
        if (!(p = c.Take(4)))
            return Incomplete(c);
        b.stFrameTime = UnpackHeaderDateTime(GetLE32(p));
        r.hasDateTime = true;
    }
    if (flags & 0x1000)
        b.fVideoLossFrame = 1;
    b.dwHeaderLength = DWORD(c.Pos());
    r.length = b.dwHeaderLength;
    r.status = HeaderParseStatus::Ok;
    return r;
}

ParsedFrameHeader ParseNew(std::span<const BYTE> data, bool isK40T) {
    ParsedFrameHeader r;
    RTPH_FrameBlock& b = r.block;
    Cursor c(data);
    const BYTE* p = c.Take(8);
    if (!p)
        return Incomplete(c);
    // The fixed 8 bytes are the marker (must be 1), the frame length, the channel in the low
    // nibble of byte 4, the current channel in the high nibble of byte 5, and the flag word.
    if (GetLE16(p) != 1) {
        r.status = HeaderParseStatus::Rejected;
        return r;
    }
    b.dwFrameLength = GetLE16(p + 2);
    b.bChannel = p[4] & 0x0F;
    b.bCurrentChannel = BYTE(p[5] >> 4);
    const WORD flags = GetLE16(p + 6);
    // In this format motion comes first, then alarm input, then video loss.
    r.events[0] = {kEventMotion, false, 0};
    r.events[1] = {kEventAlarmInput, false, 0};
    r.events[2] = {kEventVideoLoss, false, 0};

    if (flags & 0x0002) {
        if (!(p = c.Take(2)))
            return Incomplete(c);
        b.wMotionDetect = GetLE16(p);
        r.events[0] = {kEventMotion, true, b.wMotionDetect};
    }
    if (flags & 0x0004) {
        if (!(p = c.Take(2)))
            return Incomplete(c);
        b.wAlarmDetect = GetLE16(p);
        r.events[1] = {kEventAlarmInput, true, b.wAlarmDetect};
    }
    if (flags & 0x0008) {
        if (!(p = c.Take(2)))
            return Incomplete(c);
        b.wVideoLoss = GetLE16(p);
        r.events[2] = {kEventVideoLoss, true, b.wVideoLoss};
    }
    if (flags & 0x0020) {
        if (!(p = c.Take(4)))
            return Incomplete(c);
        const DWORD v = GetLE32(p);
        // Values at or above 0x33333333 are stored as 0; every smaller value times 5 fits in 32
        // bits.
        b.dwTimeStamp = v < 0x33333333u ? v * 5u : 0;
    }
    if (flags & 0x0040) {
        if (!(p = c.Take(4)))
            return Incomplete(c);
        b.stFrameTime = UnpackHeaderDateTime(GetLE32(p));
        r.hasDateTime = true;
    }
    if (flags & 0x0080) {
        if (!(p = c.Take(16)))
            return Incomplete(c);
        TakeText(p, b);
    }
    if (flags & 0x0100) {
        if (!(p = c.Take(1)))
            return Incomplete(c);
        b.bExtraByte = p[0];
    }
    if (flags & 0x2000) {
        // The take fails on purpose, so the needed size is recorded before reporting Incomplete.
        if (!c.Has(1)) {
            c.Take(1);
            return Incomplete(c);
        }
        // Only a block starting with byte 0x32 is parsed; any other byte is left unconsumed, and
        // the header ends before it.
        if (data[c.Pos()] == 0x32) {
            if (!(p = c.Take(4)))
                return Incomplete(c);
            // The extension flag word is bytes 2-3 of the 4-byte block; its optional bytes follow
            // in the order resolution, retr state, camera state.
            const WORD ext = GetLE16(p + 2);
            if (ext & 0x0001) {
                if (!(p = c.Take(1)))
                    return Incomplete(c);
                b.bResolution = p[0];
            }
            if (ext & 0x0002) {
                if (!(p = c.Take(1)))
                    return Incomplete(c);
                r.hasRetrState = true;
                r.retrState = p[0];
            }
            if (ext & 0x0008)
                r.networkBackupNotice = true;
            if (ext & 0x0004)
                b.fVideoLossFrame = 1;
            // Overrides the current channel taken from byte 5.
            if (ext & 0x0020)
                b.bCurrentChannel = 16;
            if (ext & 0x0010) {
                if (!(p = c.Take(1)))
                    return Incomplete(c);
                r.hasCameraState = true;
                r.cameraState = p[0];
            }
        }
    }
    // Counts every byte consumed, including the fixed 8 bytes and any extension block.
    b.dwHeaderLength = DWORD(c.Pos());
    if (isK40T) {
        // This model counts the header in the frame length; a length shorter
        // than the header itself carries no picture.
        b.dwFrameLength = b.dwFrameLength >= b.dwHeaderLength ? b.dwFrameLength - b.dwHeaderLength : 0;
    }
    r.length = b.dwHeaderLength;
    r.status = HeaderParseStatus::Ok;
    return r;
}

} // namespace

ParsedFrameHeader ParseFrameHeaderBytes(std::span<const BYTE> data, bool newFormat, bool isK40T) {
    return newFormat ? ParseNew(data, isK40T) : ParseOld(data);
}

SYSTEMTIME UnpackHeaderDateTime(DWORD v) {
    SYSTEMTIME st{};
    // The year has 6 bits, so it runs 2000..2063; fields pass through as packed, so a month field
    // of 15 gives wMonth 15.
    st.wYear = WORD(2000 + ((v >> 26) & 0x3F));
    st.wMonth = WORD((v >> 22) & 0x0F);
    st.wDay = WORD((v >> 17) & 0x1F);
    st.wHour = WORD((v >> 12) & 0x1F);
    st.wMinute = WORD((v >> 6) & 0x3F);
    st.wSecond = WORD(v & 0x3F);
    return st;
}

DWORD PackHeaderDateTime(const SYSTEMTIME& st) {
    // Each field is masked to its width, so out-of-range values wrap: year 2070 gives 70 & 0x3F =
    // 6 and unpacks as 2006.
    return (DWORD((st.wYear - 2000) & 0x3F) << 26) | (DWORD(st.wMonth & 0x0F) << 22) |
           (DWORD(st.wDay & 0x1F) << 17) | (DWORD(st.wHour & 0x1F) << 12) | (DWORD(st.wMinute & 0x3F) << 6) |
           DWORD(st.wSecond & 0x3F);
}
