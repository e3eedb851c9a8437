// "AlarmData.dat", the alarm index: a 4-byte header {0x9987, count} and
// count items of 316 bytes. Parsed and built from bytes alone.
#pragma once

#include "core/config/SystemTime.h"
#include "platform/WinTypes.h"

#include <span>
#include <string>
#include <vector>

constexpr WORD kAlarmDBMagic = 0x9987;
constexpr size_t kAlarmDBHeaderBytes = 4;
constexpr size_t kAlarmDBItemBytes = 316;
constexpr WORD kAlarmDBMaxItems = 1024;
constexpr BYTE kAlarmItemMarked = 0x02;

struct AlarmDBHeader_Struct {
    WORD wMagic;
    WORD wCount;
};

struct AlarmDBItem_Struct {
    WORD wIndex;
    BYTE byReserved;
    BYTE bItemFlags;
    SYSTEMTIME stAlarmTime;
    char szRecordFile[260];
    DWORD dwFrameCount;
    char strSourceIP[32];
};
static_assert(sizeof(AlarmDBItem_Struct) == kAlarmDBItemBytes);

void PutAlarmItem(BYTE* out, const AlarmDBItem_Struct& item);
AlarmDBItem_Struct GetAlarmItem(const BYTE* in);

enum class AlarmFileStatus { Ok, TooShort, BadMagic };

struct ParsedAlarmFile {
    AlarmFileStatus status = AlarmFileStatus::TooShort;
    AlarmDBHeader_Struct header{};
    std::vector<AlarmDBItem_Struct> items; // the whole items the file holds, at most header.wCount
    bool exactSize = false; // the bytes are the header and header.wCount items, no more, no less
};

ParsedAlarmFile ParseAlarmDataFile(std::span<const BYTE> bytes);
std::string BuildAlarmDataFile(const std::vector<AlarmDBItem_Struct>& items);

// Copies text into a fixed field, always terminated; false when it was cut.
bool CopyToField(char* field, size_t fieldSize, const std::string& text);
