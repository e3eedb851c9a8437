/*
 * Converts between the clock, the SYSTEMTIME record, a file-name stamp and the 16-byte wire form.
 * The wire form holds the eight WORD fields little-endian, in declaration order, at two bytes
 * each, so GetSystemTime reads back exactly what PutSystemTime writes.
 */
#include "core/config/SystemTime.h"

#include "core/media/ByteOrder.h"

#include <cstdio>
#include <ctime>

SYSTEMTIME GetLocalSystemTime(bool withDayOfWeek) {
    std::time_t now = std::time(nullptr);
    std::tm tmLocal{};
    // tm_year counts from 1900 and tm_mon from 0, hence the adjustments below.
    localtime_r(&now, &tmLocal);
    SYSTEMTIME st{};
    st.wYear = WORD(tmLocal.tm_year + 1900);
    st.wMonth = WORD(tmLocal.tm_mon + 1);
    st.wDay = WORD(tmLocal.tm_mday);
    st.wHour = WORD(tmLocal.tm_hour);
    st.wMinute = WORD(tmLocal.tm_min);
    st.wSecond = WORD(tmLocal.tm_sec);
    // Without the flag, wDayOfWeek keeps the 0 it got from value initialisation.
    if (withDayOfWeek)
        st.wDayOfWeek = WORD(tmLocal.tm_wday);
    return st;
}

std::string FormatFileTimeName(const SYSTEMTIME& st) {
    char text[32];
    // Modulo 100 keeps every part to two digits, so the text is always 13 characters and fits the
    // 32-byte buffer.
    std::snprintf(text, sizeof text, "%02u%02u%02uT%02u%02u%02u", unsigned(st.wYear % 100),
                  unsigned(st.wMonth % 100), unsigned(st.wDay % 100), unsigned(st.wHour % 100),
                  unsigned(st.wMinute % 100), unsigned(st.wSecond % 100));
    return text;
}

void PutSystemTime(BYTE* out, const SYSTEMTIME& st) {
    const WORD words[8] = {st.wYear, st.wMonth,  st.wDayOfWeek, st.wDay,
                           st.wHour, st.wMinute, st.wSecond,    st.wMilliseconds};
    // Offsets follow the struct order, so the day of week sits at byte 4, ahead of the day at byte
    // 6.
    for (int i = 0; i < 8; ++i)
        PutLE16(out + 2 * i, words[i]);
}

SYSTEMTIME GetSystemTime(const BYTE* in) {
    SYSTEMTIME st{};
    st.wYear = GetLE16(in);
    st.wMonth = GetLE16(in + 2);
    st.wDayOfWeek = GetLE16(in + 4);
    st.wDay = GetLE16(in + 6);
    st.wHour = GetLE16(in + 8);
    st.wMinute = GetLE16(in + 10);
    st.wSecond = GetLE16(in + 12);
    st.wMilliseconds = GetLE16(in + 14);
    return st;
}
