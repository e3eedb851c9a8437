// The ".qnt" recording file of the alarm and manual recorders: an 80-byte
// header, an 8-byte extension block and a 0xFFFF word, framed JPEG records
// with a byte sum, and a closing index of record offsets.
#pragma once

#include "core/config/SystemTime.h"
#include "core/stream/FrameInfo_Struct.h"

#include <string>

constexpr WORD kQntMagic = 0x5A51;
constexpr size_t kQntHeaderBytes = 80;
constexpr size_t kQntFileHeaderBytes = 90; // header, extension block, 0xFFFF
constexpr DWORD kQntRecordFlags = 0xE00000FF;
constexpr DWORD kQntVideoLossFlag = 0x800;
constexpr size_t kQntRecordHeadBytes = 31; // 32 with the video-loss byte
constexpr DWORD kRecordsPerFile = 6000;

struct QntHeaderInfo {
    SYSTEMTIME created{}; // day of week set, milliseconds 0
    DWORD firstTimeStamp = 0;
    DWORD lastTimeStamp = 0;
    DWORD recordCount = 0;
    BYTE deviceAddress[4]{};
    BYTE kind = 0;        // 1 alarm, 0 manual
    std::string userName; // at most 16 bytes kept
};

// The four numbers of a dotted IPv4 text, in text order; zeros where the text
// holds no such number.
void ParseDottedAddress(const std::string& text, BYTE out[4]);

// The 80-byte header at out.
void BuildQntHeader(BYTE* out, const QntHeaderInfo& info);
// The 10 bytes after the header: extension block and the 0xFFFF word.
void BuildQntHeaderTail(BYTE* out);

// The bytes of a record in front of its payload (31, or 32 for a video-loss
// frame) at out; returns their count.
size_t BuildQntRecordHead(BYTE* out, const FrameInfo_Struct& info);

// The index: count entries {offset, 0} from offsets, then the count.
std::string BuildQntIndex(const DWORD* offsets, DWORD count);
