/*
 * Decodes search-list replies into 16-byte records, and turns a record's event code into filter
 * decisions and row texts. The list-kind table gives each list index its name, TYPE code and
 * title.
 */
#include "services/search/SearchListRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct ListKind {
    const char* lpszName;
    int iTypeCode;
    const char* lpszTitle;
};

// Indexed by the list type, so the entries must stay in the order the header lists the kinds.
constexpr ListKind kKinds[kSearchListKindCount] = {
    {"ALL", 8, "Full Record List"},       {"MANUAL", 3, "Manual Record List"},
    {"SYSTEM", 15, "System Record List"}, {"ALARM", 0, "Alarm Record List"},
    {"MOTION", 1, "Motion Record List"},
};

constexpr BYTE kTimerCode = 32;
constexpr BYTE kManualCode = 48;
constexpr BYTE kSystemCode = 240;

// Alarm codes 0..15 and motion codes 16..31 both carry the channel in their low four bits.
bool IsAlarm(BYTE code) {
    return code <= 15;
}
bool IsMotion(BYTE code) {
    return code >= 16 && code <= 31;
}

} // namespace

SearchListPage ParseSearchListReply(const BYTE* reply, size_t length) {
    SearchListPage page;
    if (!reply || length < kSearchListHeaderSize)
        return page;
    // Header bytes 0 and 1 are not read; the count of record bytes is little-endian in bytes 2 and
    // 3.
    page.wBuffeSize = WORD(reply[2] | reply[3] << 8);
    const size_t received = length - kSearchListHeaderSize;
    page.fClaimsMore = page.wBuffeSize > received;
    // A claim of 160 bytes with 100 received, for example, sets fClaimsMore and keeps 100 / 16 = 6
    // records; a trailing partial record is dropped.
    const size_t count = std::min<size_t>(page.wBuffeSize, received) / kSearchListRecordSize;
    page.records.resize(count);
    // The byte copy relies on SEARCH_LIST_RECORD being exactly 16 bytes, which the header asserts.
    if (count)
        std::memcpy(page.records.data(), reply + kSearchListHeaderSize, count * kSearchListRecordSize);
    return page;
}

int SearchListTypeCode(int iListType) {
    return iListType >= 0 && iListType < kSearchListKindCount ? kKinds[iListType].iTypeCode : -1;
}

std::string SearchListTitle(int iListType) {
    return iListType >= 0 && iListType < kSearchListKindCount ? kKinds[iListType].lpszTitle : "";
}

const char* SearchListKindName(int iListType) {
    return iListType >= 0 && iListType < kSearchListKindCount ? kKinds[iListType].lpszName : "";
}

bool PassesSearchListFilter(BYTE code, const SearchListFilter& f) {
    if (IsAlarm(code))
        return f.fAlarm;
    if (IsMotion(code))
        return f.fMotion;
    if (code == kManualCode)
        return f.fManual;
    if (code == kSystemCode)
        return f.fSystem;
    if (code == kTimerCode)
        return f.fAlarm && f.fManual && f.fMotion && f.fSystem;
    return false;
}

std::string SearchListEventText(BYTE code) {
    if (IsAlarm(code))
        return "ALARM";
    if (IsMotion(code))
        return "MOTION";
    switch (code) {
    case kTimerCode:
        return "TIMER";
    case kManualCode:
        return "MANUAL";
    case kSystemCode:
        return "SYSTEM";
    default:
        return {};
    }
}

std::string SearchListChannelText(BYTE code) {
    if (IsAlarm(code) || IsMotion(code)) {
        char text[8];
        // Code 17, for example, gives " 2", padded to two characters.
        std::snprintf(text, sizeof text, "%2d", (code & 15) + 1);
        return text;
    }
    if (code == kTimerCode || code == kManualCode || code == kSystemCode)
        return "ALL";
    return {};
}

std::string SearchListTimeText(const SEARCH_LIST_RECORD& r) {
    char text[40];
    // The year byte is an offset from 2000 and is printed with four digits.
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d  %.2d:%.2d:%.2d", r.bYear + 2000, r.bMonth, r.bDay,
                  r.bHour, r.bMinute, r.bSecond);
    return text;
}

BYTE SearchListChannel(BYTE code) {
    // Code 20, for example, gives (20 & 15) + 1 = 5.
    return code <= 31 ? BYTE((code & 15) + 1) : 0;
}
