// The recording search list as "/GetSearchList.cgi" sends it: 2 bytes, a
// 16-bit little-endian count of record bytes, then 16-byte records; and the
// list kinds, titles and row texts of the Search List page and the Full List
// dialog.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr size_t kSearchListRecordSize = 16;
constexpr size_t kSearchListHeaderSize = 4;
constexpr size_t kSearchListReplyBuffer = 2048;
constexpr unsigned kMaxSearchListNumber = 2048; // most records one download fetches

struct SEARCH_LIST_RECORD {
    BYTE byReserved[7];
    BYTE
        bEventCode; // 0-15 alarm, 16-31 motion (channel = code & 15, from 0), 32 timer, 48 manual, 240 system
    BYTE bYear;     // year - 2000
    BYTE bMonth;
    BYTE bDay;
    BYTE bHour;
    BYTE bMinute;
    BYTE bSecond;
    BYTE byTail[2];
};
static_assert(sizeof(SEARCH_LIST_RECORD) == kSearchListRecordSize);

struct SearchListPage {
    WORD wBuffeSize = 0;                     // record bytes the reply says follow
    std::vector<SEARCH_LIST_RECORD> records; // whole records the reply holds, at most wBuffeSize / 16
    bool fClaimsMore = false;                // the size word claimed more bytes than were received
};

// Reads one reply of length bytes. A reply shorter than its header holds no record.
SearchListPage ParseSearchListReply(const BYTE* reply, size_t length);

// List kinds in the order of the page's list: ALL, MANUAL, SYSTEM, ALARM, MOTION.
constexpr int kSearchListKindCount = 5;
// The "TYPE" value of a kind (8, 3, 15, 0, 1); -1 for no kind.
int SearchListTypeCode(int iListType);
// "Full Record List" ...; empty for no kind.
std::string SearchListTitle(int iListType);
const char* SearchListKindName(int iListType);

// The Full List dialog's filter boxes.
struct SearchListFilter {
    BOOL fAlarm = 0;
    BOOL fManual = 0;
    BOOL fMotion = 0;
    BOOL fSystem = 0;
};
// A timer record passes only when all four kinds pass; unknown codes never pass.
bool PassesSearchListFilter(BYTE bEventCode, const SearchListFilter& filter);

// Row texts: EVENT and CHANNEL by code (empty for an unknown code), and
// "YYYY-MM-DD  hh:mm:ss".
std::string SearchListEventText(BYTE bEventCode);
std::string SearchListChannelText(BYTE bEventCode);
std::string SearchListTimeText(const SEARCH_LIST_RECORD& record);
// 1-based channel of an alarm or motion record, 0 for any other code.
BYTE SearchListChannel(BYTE bEventCode);
