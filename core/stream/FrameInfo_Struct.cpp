/*
 * Converts FrameInfo_Struct to and from its 56-byte little-endian form one field at a time, so the
 * bytes do not depend on the host's byte order. PutFrameInfo zeroes the buffer first, so the
 * reserved bytes are written as 0.
 */
#include "core/stream/FrameInfo_Struct.h"

#include "core/media/ByteOrder.h"

#include <cstring>

void PutFrameInfo(BYTE* out, const FrameInfo_Struct& info) {
    std::memset(out, 0, kFrameInfoBytes);
    PutLE32(out + 0x00, info.dwFrameNumber);
    PutLE32(out + 0x04, info.dwLength);
    PutLE32(out + 0x08, info.dwFirstMark);
    PutLE32(out + 0x0C, info.dwInfoMagic);
    out[0x12] = info.bySelectedChannel;
    PutLE32(out + 0x14, info.dwVideoLoss);
    PutSystemTime(out + 0x18, info.stReceived);
    PutLE32(out + 0x30, info.dwTimeStamp);
    PutLE16(out + 0x34, info.wWidth);
    PutLE16(out + 0x36, info.wHeight);
}

FrameInfo_Struct GetFrameInfo(const BYTE* in) {
    // Value-initialised, so the reserved fields come back 0 whatever the bytes hold.
    FrameInfo_Struct info{};
    info.dwFrameNumber = GetLE32(in + 0x00);
    info.dwLength = GetLE32(in + 0x04);
    info.dwFirstMark = GetLE32(in + 0x08);
    info.dwInfoMagic = GetLE32(in + 0x0C);
    info.bySelectedChannel = in[0x12];
    info.dwVideoLoss = GetLE32(in + 0x14);
    info.stReceived = GetSystemTime(in + 0x18);
    info.dwTimeStamp = GetLE32(in + 0x30);
    info.wWidth = GetLE16(in + 0x34);
    info.wHeight = GetLE16(in + 0x36);
    return info;
}
