// The ".qn4" schedule recording file: a 96-byte header, records made of a
// frame's 56-byte FrameInfo_Struct and its payload, and a closing index of
// {offset, frame kind} entries with their count.
#pragma once

#include "core/stream/FrameInfo_Struct.h"

#include <string>

constexpr size_t kQn4HeaderBytes = 96;
constexpr DWORD kQn4FormatMjpeg = 0x01234567;
constexpr DWORD kQn4FormatMpeg4 = 0x89ABCDEF;
// Frame kinds: a frame a schedule recording may start with, and one at which
// a full file may be closed.
constexpr DWORD kFrameKindStart = 3;
constexpr DWORD kFrameKindClose = 1;

// The payload format word of a video format tag (0 MJPEG, 4 MPEG-4).
DWORD Qn4FormatWord(BYTE videoFormat);
// Fills the fields of the fresh header image: device address, first frame's
// time, format word (the rest zero).
void BuildQn4RecordInfo(BYTE* out, const BYTE deviceAddress[4], const SYSTEMTIME& firstReceived,
                        DWORD formatWord);
void SetQn4Times(BYTE* info, DWORD startSeconds, DWORD endSeconds);
void SetQn4Count(BYTE* info, DWORD count);
std::string BuildQn4Index(const DWORD* entries, DWORD count); // entries: offset, kind pairs
