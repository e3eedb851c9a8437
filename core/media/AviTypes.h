// Values the AVI writers hand to the encoder: the video stream's header and
// the compression options, and the result codes of CAviWriter.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

inline constexpr DWORD kStreamTypeVideo = MakeFourCC('v', 'i', 'd', 's');
inline constexpr DWORD kCompressKeyFrames = 0x4; // key-frame interval valid
inline constexpr DWORD kCompressValid = 0x8;

struct AviRect {
    int32_t left, top, right, bottom;
};

// The video stream's header (time base scale / rate seconds a frame).
struct AviStreamInfo {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwScale;
    DWORD dwRate;
    int32_t dwQuality; // -1: the codec's default
    DWORD dwSuggestedBufferSize;
    AviRect rcFrame;
    char szName[64];
};

// Compression options. The codec is always FFmpeg's MPEG-4 (part 2) encoder;
// fccHandler records the handler that was asked for.
struct AviCompressOptions {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwKeyFrameEvery; // 0: the codec's choice
    DWORD dwQuality;
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    DWORD cbParms;
    DWORD dwInterleaveEvery;
};
