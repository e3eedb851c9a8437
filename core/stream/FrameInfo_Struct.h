// The 56-byte description of one frame of the pre-alarm ring; the ".qn4"
// format stores it unchanged in front of each frame.
#pragma once

#include "core/config/SystemTime.h"
#include "platform/WinTypes.h"

constexpr DWORD kFrameInfoMagic = 0x01234567;
constexpr size_t kFrameInfoBytes = 56;

struct FrameInfo_Struct {
    DWORD dwFrameNumber;
    DWORD dwLength;
    DWORD dwFirstMark;
    DWORD dwInfoMagic;
    WORD wReserved1;
    BYTE bySelectedChannel;
    BYTE byReserved2;
    DWORD dwVideoLoss;
    SYSTEMTIME stReceived;
    BYTE abyReserved3[8];
    DWORD dwTimeStamp;
    WORD wWidth;
    WORD wHeight;
};
static_assert(sizeof(FrameInfo_Struct) == kFrameInfoBytes);

// The 56 bytes of info, little-endian, at out.
void PutFrameInfo(BYTE* out, const FrameInfo_Struct& info);
FrameInfo_Struct GetFrameInfo(const BYTE* in);
