// The two frame-header formats of the live stream, parsed from bytes alone.
// Nothing here touches the session: the caller applies the result.
#pragma once

#include "core/stream/RTPH_FrameBlock.h"

#include <cstddef>
#include <span>

enum class HeaderParseStatus {
    Ok,         // a whole header; length is its size
    Rejected,   // new format with a marker other than 1
    Incomplete, // the bytes end inside the header; length is at least the size needed
};

// Event kinds of the three event fields.
constexpr DWORD kEventAlarmInput = 0x80;
constexpr DWORD kEventMotion = 0x100;
constexpr DWORD kEventVideoLoss = 0x200;

struct ParsedEventField {
    DWORD kind;
    bool present;
    WORD bits;
};

struct ParsedFrameHeader {
    HeaderParseStatus status = HeaderParseStatus::Incomplete;
    DWORD length = 0;
    RTPH_FrameBlock block{};
    // The three event fields in the order the format carries them.
    ParsedEventField events[3]{};
    bool hasRetrState = false;
    BYTE retrState = 0;
    bool networkBackupNotice = false;
    bool hasCameraState = false;
    BYTE cameraState = 0;
    bool hasDateTime = false;
};

// Longest header either format can make (old: 44 bytes, new: 51 bytes).
constexpr size_t kMaxFrameHeaderLength = 64;

// Parses the header at the start of data. isK40T: the new format's frame length
// includes the header on that model. Never reads past data.
ParsedFrameHeader ParseFrameHeaderBytes(std::span<const BYTE> data, bool newFormat, bool isK40T);

// The packed date-time field: bits 31-26 year - 2000, 25-22 month, 21-17 day,
// 16-12 hour, 11-6 minute, 5-0 second.
SYSTEMTIME UnpackHeaderDateTime(DWORD packed);
DWORD PackHeaderDateTime(const SYSTEMTIME& st);
