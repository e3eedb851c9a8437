/*
 * Stateless conversions for stream data; each function reads or writes only the bytes passed to
 * it. GetPesTimestamp relies on ReadStamp to check the marker bits and assemble a stamp.
 */
#include "core/media/MediaDecodeHelpers.h"

int MuLawToLinear(unsigned code) {
    // The code is stored inverted: the low nibble is the step, bits 4 to 6 the segment and bit 7
    // the sign. Code 0xFF gives 0. Code 0x00 gives (0x78 + 0x84) << 7 = 32256, and with the sign
    // set, 132 - 32256 = -32124.
    const unsigned u = ~code;
    const int t = static_cast<int>(((u & 0x0Fu) * 8u + 0x84u) << ((u & 0x70u) >> 4));
    return (u & 0x80u) != 0 ? 0x84 - t : t - 0x84;
}

namespace {

// Reads the 32 low bits of a 33-bit stamp spread over five bytes; false when
// a marker bit is missing.
bool ReadStamp(const BYTE* p, uint32_t& out) {
    if ((p[2] & 1) == 0 || (p[4] & 1) == 0)
        return false;
    // The top stamp bit (bit 3 of p[0]) is dropped. Bits 31-30 come from p[0], bits 29-15 from
    // p[1] and p[2], and bits 14-0 from p[3] and p[4].
    out = (static_cast<uint32_t>((p[0] >> 1) & 3) << 30) |
          (static_cast<uint32_t>((p[1] << 7) | (p[2] >> 1)) << 15) |
          static_cast<uint32_t>((p[3] << 7) | (p[4] >> 1));
    return true;
}

} // namespace

uint32_t GetPesTimestamp(const BYTE* packet, size_t length) {
    if (packet == nullptr || length < 8)
        return 0;
    // Requires the start code 00 00 01, a video stream id from E0 to EF, and the '10' bits of an
    // MPEG-2 extension header.
    if (packet[0] != 0x00 || packet[1] != 0x00 || packet[2] != 0x01 || (packet[3] & 0xF0) != 0xE0 ||
        (packet[6] & 0xC0) != 0x80)
        return 0;
    const int flags = packet[7] >> 6;
    uint32_t stamp = 0;
    if (flags == 2) {
        if (length < 14 || (packet[9] >> 4) != 2 || !ReadStamp(packet + 9, stamp))
            return 0;
        return stamp;
    }
    if (flags == 3) {
        // With both stamps present, the first (prefix 3) is validated, but only the second (prefix
        // 1) is returned.
        if (length < 19 || (packet[9] >> 4) != 3 || (packet[14] >> 4) != 1)
            return 0;
        uint32_t presentation = 0;
        if (!ReadStamp(packet + 9, presentation) || !ReadStamp(packet + 14, stamp))
            return 0;
        return stamp;
    }
    return 0;
}

int FindJpegEnd(const BYTE* data, int length) {
    if (data == nullptr)
        return 0;
    for (int i = 0; i + 4 <= length; ++i) {
        // Returns i + 1, the index of D9, so a match at index 10 gives 11. Scanning stops four
        // bytes before the end so all four reads stay within length.
        if (data[i] == 0xFF && data[i + 1] == 0xD9 && data[i + 2] == 0xFF && data[i + 3] == 0xFF)
            return i + 1;
    }
    return 0;
}

void StoreBigEndian32(uint32_t value, BYTE* out) {
    if (out == nullptr)
        return;
    out[0] = static_cast<BYTE>(value >> 24);
    out[1] = static_cast<BYTE>(value >> 16);
    out[2] = static_cast<BYTE>(value >> 8);
    out[3] = static_cast<BYTE>(value);
}

void ByteSwap32(uint32_t* value) {
    if (value == nullptr)
        return;
    const uint32_t v = *value;
    *value = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

BOOL PatchJpegFrameSize(BYTE* jpeg, size_t length, WORD width, WORD height) {
    if (jpeg == nullptr)
        return FALSE;
    // In the frame header, bytes i + 5 and i + 6 hold the height and bytes i + 7 and i + 8 the
    // width. The test i + 8 < length keeps all four inside the buffer.
    for (size_t i = 0; i < 100 && i + 8 < length; ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<BYTE>(height >> 8);
            jpeg[i + 6] = static_cast<BYTE>(height);
            jpeg[i + 7] = static_cast<BYTE>(width >> 8);
            jpeg[i + 8] = static_cast<BYTE>(width);
            return TRUE;
        }
    }
    return FALSE;
}

WORD InternetChecksum(const BYTE* data, WORD lengthInBytes) {
    uint32_t sum = 0;
    size_t i = 0;
    // Sums big-endian 16-bit words, and an odd last byte counts as a high byte. Bytes 12 34 56 sum
    // to 0x6834, whose complement 0x97CB is returned swapped as 0xCB97.
    for (; i + 1 < lengthInBytes; i += 2)
        sum += static_cast<uint32_t>((data[i] << 8) | data[i + 1]);
    if (i < lengthInBytes)
        sum += static_cast<uint32_t>(data[i] << 8);
    // Folding the carries twice brings the sum into 16 bits, since after the first fold it has at
    // most 17 bits.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum = (sum >> 16) + (sum & 0xFFFF);
    const WORD result = static_cast<WORD>(~sum);
    return static_cast<WORD>((result >> 8) | (result << 8));
}
