// The calendar time record the device formats and the recording files carry,
// and the local-time helpers that fill it.
#pragma once

#include "platform/WinTypes.h"

#include <string>

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// Local time now: year, month, day, hour, minute, second; the day of week only
// when withDayOfWeek is set; milliseconds 0.
SYSTEMTIME GetLocalSystemTime(bool withDayOfWeek = false);

// "YYMMDDThhmmss" (year modulo 100, every part two digits).
std::string FormatFileTimeName(const SYSTEMTIME& st);

// Stores the 16 bytes of a SYSTEMTIME little-endian at out.
void PutSystemTime(BYTE* out, const SYSTEMTIME& st);
SYSTEMTIME GetSystemTime(const BYTE* in);
