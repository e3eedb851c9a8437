/*
 * Lays out the ".qnt" bytes in little-endian order: it parses the device address text, builds the
 * 80-byte header and its 10-byte tail, builds the framed head in front of each record's payload,
 * and builds the closing index. Each builder writes at fixed offsets into a buffer the caller
 * supplies.
 */
#include "core/record/QntFormat.h"

#include "core/media/ByteOrder.h"

#include <algorithm>
#include <cstring>

// Parsing stops at the first part that has no digit or is not followed by a dot, so "10.0.x" gives
// 10, 0, 0, 0. Each part reads at most three digits.
void ParseDottedAddress(const std::string& text, BYTE out[4]) {
    std::memset(out, 0, 4);
    size_t pos = 0;
    for (int part = 0; part < 4 && pos < text.size(); ++part) {
        unsigned value = 0;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
            value = value * 10 + unsigned(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0)
            break;
        out[part] = BYTE(value);
        if (pos < text.size() && text[pos] == '.')
            ++pos;
        else
            break;
    }
}

void BuildQntHeader(BYTE* out, const QntHeaderInfo& info) {
    // Zeroed first, so the fields not set here and the unused tail of the user name stay zero; a
    // 16-byte name is kept without a terminator.
    std::memset(out, 0, kQntHeaderBytes);
    PutLE16(out + 0x00, kQntMagic);
    PutLE16(out + 0x02, 88);
    std::memcpy(out + 0x04, "K32R", 4);
    PutSystemTime(out + 0x18, info.created);
    PutLE32(out + 0x28, info.firstTimeStamp);
    PutLE32(out + 0x2C, info.lastTimeStamp);
    PutLE32(out + 0x30, info.recordCount);
    std::memcpy(out + 0x34, info.deviceAddress, 4);
    PutLE16(out + 0x38, 23);
    out[0x3A] = 0;
    out[0x3B] = info.kind;
    std::memcpy(out + 0x3C, info.userName.data(), std::min<size_t>(16, info.userName.size()));
    PutLE32(out + 0x4C, 2);
}

void BuildQntHeaderTail(BYTE* out) {
    PutLE32(out, 0xFFFFFFFFu);
    PutLE32(out + 4, 0);
    PutLE16(out + 8, 0xFFFF);
}

// Offsets in the head: flags at 0, then number, length, width, height, time value, the three bytes
// at 20 to 22, the optional video-loss byte, and the magic. Without video loss the magic sits at
// 23 and the word at 25 holds 29, the offset of the closing 0xFFFF. The byte sum at 27 covers
// every byte before it, including the flags written at 559, which gives 31 bytes in all, or 32
// with the video-loss byte.
size_t BuildQntRecordHead(BYTE* out, const FrameInfo_Struct& info) {
    const bool videoLoss = info.dwVideoLoss != 0;
    size_t p = 4;
    PutLE32(out + p, info.dwFrameNumber);
    p += 4;
    PutLE32(out + p, info.dwLength);
    p += 4;
    PutLE16(out + p, info.wWidth);
    p += 2;
    PutLE16(out + p, info.wHeight);
    p += 2;
    PutLE32(out + p, info.dwTimeStamp);
    p += 4;
    out[p++] = info.bySelectedChannel;
    out[p++] = 0;
    out[p++] = 5;
    if (videoLoss)
        out[p++] = 1;
    PutLE16(out + p, kQntMagic);
    p += 2;
    const size_t terminatorAt = p + 4;
    PutLE16(out + p, WORD(terminatorAt));
    p += 2;
    PutLE32(out, kQntRecordFlags | (videoLoss ? kQntVideoLossFlag : 0));
    unsigned sum = 0;
    for (size_t i = 0; i < p; ++i)
        sum += out[i];
    PutLE16(out + p, WORD(sum & 0xFFFF));
    p += 2;
    PutLE16(out + p, 0xFFFF);
    p += 2;
    return p;
}

// Each 8-byte entry holds an offset in its first four bytes and zeros in the rest, and the count
// follows the entries.
std::string BuildQntIndex(const DWORD* offsets, DWORD count) {
    std::string out(size_t(count) * 8 + 4, '\0');
    BYTE* p = reinterpret_cast<BYTE*>(out.data());
    for (DWORD i = 0; i < count; ++i)
        PutLE32(p + 8 * i, offsets[i]);
    PutLE32(p + 8 * size_t(count), count);
    return out;
}
