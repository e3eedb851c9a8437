// The pure readings of the log, disk-list and search-list replies, and the
// texts and filters the windows build from them.
#include <gtest/gtest.h>

#include <cstring>

#include "services/search/DvrDiskMap.h"
#include "services/search/SearchListRecord.h"
#include "services/search/ServerLogRecord.h"

namespace {

// A search-list reply is a four-byte head whose last two bytes hold sizeWord low byte first, then
// 16-byte records. In each record, byte 7 counts up from firstCode and byte 13 holds the record's
// index, which is read back as bSecond.
std::vector<BYTE> SearchReply(WORD sizeWord, size_t records, BYTE firstCode = 0) {
    std::vector<BYTE> r{0xAA, 0xBB, BYTE(sizeWord), BYTE(sizeWord >> 8)};
    for (size_t i = 0; i < records; ++i) {
        BYTE rec[16] = {9, 9, 9, 9, 9, 9, 9, BYTE(firstCode + i), 26, 11, 30, 23, 59, BYTE(i), 7, 7};
        r.insert(r.end(), rec, rec + 16);
    }
    return r;
}

SERVER_LOG_RECORD LogEntry(DWORD id, BYTE input = 0, const char* user = "", BYTE ddns = 0) {
    // A 32-byte entry holds the id low byte first in bytes 0-3, time fields in bytes 4-9 (read
    // back as year 7 and second 1), and the alarm input in byte 10. Bytes not set stay zero.
    BYTE bytes[32] = {BYTE(id), BYTE(id >> 8), BYTE(id >> 16), BYTE(id >> 24), 7, 3, 9, 14, 5, 1, input};
    // At most 16 name bytes are copied, with no terminator when the name fills them; a shorter
    // name is followed by the zeros already in the array.
    std::memcpy(bytes + 11, user, std::min<size_t>(std::strlen(user), 16));
    bytes[27] = ddns;
    return ServerLogRecordAt(bytes, 0);
}

} // namespace

TEST(DvrDiskMap, NamesAndNumbers) {
    const BYTE reply[] = {0x05, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF};
    const DvrDiskMap map = ParseDvrDiskReply(reply, sizeof reply);
    EXPECT_EQ(map.PresentDisks(), (std::vector<int>{0, 2, 9}));
    EXPECT_EQ(map.bFlag, 1);
    EXPECT_EQ(DiskName(9), "EXT-06");

    const struct {
        int number;
        const char* name;
    } names[] = {{0, "MASTER1"}, {1, "SLAVE1"}, {2, "MASTER2"},
                 {3, "SLAVE2"},  {4, "EXT-01"}, {255, "EXT-252"}};
    for (const auto& n : names) {
        EXPECT_EQ(DiskName(n.number), n.name);
        EXPECT_EQ(DiskNumberFromName(n.name), n.number);
    }
    // 255 is the last named number (EXT-252) and 256 gets an empty name.
    EXPECT_EQ(DiskName(256), "");
    // Lookup is exact and case-sensitive: EXT-6 lacks its padding, EXT-253 is past the last name,
    // and EXT-00, lower case and the empty string fail too.
    for (const char* other : {"ALL", "EXT-6", "EXT-253", "EXT-00", "master1", ""})
        EXPECT_FALSE(DiskNumberFromName(other)) << other;

    // A short reply: what it does not carry counts as 0.
    const DvrDiskMap shortMap = ParseDvrDiskReply(reply, 1);
    // Read with length 1, disk 9 drops out and bFlag reads 0; length 0 lists no disk at all.
    EXPECT_EQ(shortMap.PresentDisks(), (std::vector<int>{0, 2}));
    EXPECT_EQ(shortMap.bFlag, 0);
    EXPECT_TRUE(ParseDvrDiskReply(reply, 0).PresentDisks().empty());
}

TEST(SearchListReply, TakesOnlyTheRecordsItHolds) {
    struct Case {
        WORD sizeWord;
        size_t recordsSent;
        size_t extraBytes;
        size_t expected;
        bool claimsMore;
    };
    // The records kept are the fewer of sizeWord/16 and the whole records after the head, and
    // fClaimsMore is set when sizeWord exceeds the bytes after the head. For {48, 2, 10}, 48/16 =
    // 3 are claimed but 2*16+10 = 42 bytes follow, so 2 records are kept and the page claims more.
    // For {200, 12, 8}, 12 are claimed and exactly 200 bytes follow, so it does not.
    const Case cases[] = {
        {200, 12, 8, 12, false}, // 200 bytes: 12 records and 8 stray bytes
        {2000, 20, 0, 20, true}, // claims 125 records, holds 20
        {0, 5, 0, 0, false},     // size 0: no record whatever follows
        {32, 5, 0, 2, false},    // fewer claimed than sent
        {48, 2, 10, 2, true},    // the third record is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeWord);
        std::vector<BYTE> reply = SearchReply(c.sizeWord, c.recordsSent);
        reply.resize(reply.size() + c.extraBytes, 0x55);
        const SearchListPage page = ParseSearchListReply(reply.data(), reply.size());
        EXPECT_EQ(page.wBuffeSize, c.sizeWord);
        EXPECT_EQ(page.records.size(), c.expected);
        EXPECT_EQ(page.fClaimsMore, c.claimsMore);
        for (size_t i = 0; i < page.records.size(); ++i)
            EXPECT_EQ(page.records[i].bSecond, i);
    }
    // Three bytes do not complete the head, so no record comes out; an empty reply reads size 0.
    const std::vector<BYTE> tiny = {0, 0, 16};
    EXPECT_TRUE(ParseSearchListReply(tiny.data(), tiny.size()).records.empty());
    EXPECT_EQ(ParseSearchListReply(nullptr, 0).wBuffeSize, 0);
}

TEST(SearchListRecord, KindsTitlesAndRowTexts) {
    const int codes[] = {8, 3, 15, 0, 1};
    const char* titles[] = {"Full Record List", "Manual Record List", "System Record List",
                            "Alarm Record List", "Motion Record List"};
    for (int k = 0; k < kSearchListKindCount; ++k) {
        EXPECT_EQ(SearchListTypeCode(k), codes[k]);
        EXPECT_EQ(SearchListTitle(k), titles[k]);
    }
    EXPECT_EQ(SearchListTypeCode(5), -1);
    EXPECT_EQ(SearchListTitle(-1), "");

    const struct {
        BYTE code;
        const char* event;
        const char* channel;
        BYTE picked;
    } rows[] = {{0, "ALARM", " 1", 1},     {15, "ALARM", "16", 16}, {16, "MOTION", " 1", 1},
                {31, "MOTION", "16", 16},  {32, "TIMER", "ALL", 0}, {48, "MANUAL", "ALL", 0},
                {240, "SYSTEM", "ALL", 0}, {49, "", "", 0},         {33, "", "", 0}};
    // Codes 0-15 are alarms on channel code+1 and codes 16-31 are motion on code-15, with the text
    // right-aligned in two places. Codes 32, 48 and 240 are whole-device events with channel ALL
    // and picked channel 0, and codes 33 and 49 get no text at all.
    for (const auto& r : rows) {
        EXPECT_EQ(SearchListEventText(r.code), r.event) << int(r.code);
        EXPECT_EQ(SearchListChannelText(r.code), r.channel) << int(r.code);
        EXPECT_EQ(SearchListChannel(r.code), r.picked) << int(r.code);
    }
    SEARCH_LIST_RECORD rec{};
    rec.bYear = 7;
    rec.bMonth = 1;
    rec.bDay = 2;
    rec.bHour = 3;
    rec.bMinute = 4;
    rec.bSecond = 5;
    // Year 7 reads as 2007; the other fields are two-digit and zero-padded, with two spaces
    // between date and time.
    EXPECT_EQ(SearchListTimeText(rec), "2007-01-02  03:04:05");
    rec.bMonth = 13; // not a calendar date: shown as received
    EXPECT_EQ(SearchListTimeText(rec), "2007-13-02  03:04:05");
}

TEST(SearchListRecord, FilterRule) {
    SearchListFilter all{1, 1, 1, 1};
    SearchListFilter noSystem{1, 1, 1, 0};
    SearchListFilter motionOnly{0, 0, 1, 0};
    const struct {
        BYTE code;
        bool all, noSystem, motionOnly;
    } cases[] = {{3, true, true, false},  {20, true, true, true},    {32, true, false, false},
                 {48, true, true, false}, {240, true, false, false}, {49, false, false, false}};
    // With the fourth flag off, both 32 and 240 fail while 48 still passes. With only the third
    // flag set, only the motion code 20 passes here, and 49 fails every filter, even the one with
    // all flags set.
    for (const auto& c : cases) {
        EXPECT_EQ(PassesSearchListFilter(c.code, all), c.all) << int(c.code);
        EXPECT_EQ(PassesSearchListFilter(c.code, noSystem), c.noSystem) << int(c.code);
        EXPECT_EQ(PassesSearchListFilter(c.code, motionOnly), c.motionOnly) << int(c.code);
    }
}

TEST(ServerLogRecord, EntryLayoutAndCount) {
    const SERVER_LOG_RECORD r = LogEntry(0x10100, 3, "0123456789abcdefXYZ", 1);
    EXPECT_EQ(r.event_id, 0x10100u);
    EXPECT_EQ(r.bYear, 7);
    EXPECT_EQ(r.bSecond, 1);
    EXPECT_EQ(r.bAlarmInput, 3);
    EXPECT_EQ(ServerLogUserName(r), "0123456789abcdef"); // the whole 16 bytes, no terminator
    EXPECT_EQ(r.bDDNSResult, 1);

    const struct {
        const char* reply;
        long count;
    } counts[] = {{"COUNT=75;", 75}, {"X=1;COUNT=3;", 3}, {"COUNT=12", 0},  {"", 0},
                  {"NOCOUNT=9;", 9}, {"COUNT=0;", 0},     {"COUNT=-4;", -4}};
    // The count is the number after COUNT= up to a ';', even inside another key such as NOCOUNT.
    // With no ';' or no key it is 0, and a negative number passes through unchanged.
    for (const auto& c : counts)
        EXPECT_EQ(ParseServerLogCount(c.reply), c.count) << c.reply;
}

TEST(ServerLogRecord, DvrTexts) {
    const auto dvr = ServerLogFamily::Dvr;
    struct Case {
        SERVER_LOG_RECORD entry;
        const char* event;
        const char* channel;
    } cases[] = {
        {LogEntry(0x1), "POWER ON", "NO"},
        {LogEntry(0x2, 7), "VIDEO LOSS", "7"},
        {LogEntry(0x2, 12), "VIDEO LOSS", "12"},
        {LogEntry(0x800), "USB_ERROR", "NO"},
        {LogEntry(0x100, 0, "admin"), "REMOTE LOGIN ( admin )", "NO"},
        {LogEntry(0x4000, 0, "", 1), "DDNS UPDATE SUCCESS", "NO"},
        {LogEntry(0x4000), "DDNS UPDATE FAIL", "NO"},
        {LogEntry(0x3), "NO EVENT", "NO"},
        {LogEntry(0x40000), "NO EVENT", "NO"},
    };
    // Video loss alone takes its channel from the input byte, unpadded; every other entry shows
    // NO. Two bits set (0x3) or a bit the DVR has no text for (0x40000) read as NO EVENT, and
    // 0x4000 picks SUCCESS or FAIL from byte 27.
    for (const Case& c : cases) {
        EXPECT_EQ(ServerLogEventText(dvr, c.entry), c.event) << c.event;
        EXPECT_EQ(ServerLogChannelText(c.entry), c.channel) << c.event;
    }
    EXPECT_EQ(ServerLogTimeText(dvr, LogEntry(0x1)), "07-03-09 14:05:01"); // the DVR shows POWER ON's time

    const DWORD mask = ServerLogInitialMask(dvr);
    EXPECT_TRUE(IsServerLogEntryShown(LogEntry(0x3), mask)); // listed, as "NO EVENT"
    // 0xFFFF is hidden even with every mask bit set, so the mask alone does not decide what is
    // shown.
    EXPECT_FALSE(IsServerLogEntryShown(LogEntry(0xFFFF), 0xFFFFFFFF));
}

TEST(ServerLogRecord, ServerTexts) {
    const auto srv = ServerLogFamily::Server;
    // 0x0C (bits 2 and 3) gives 3 and 0x80 gives 8, both matching the lowest set bit counted from
    // 1; input 0 drops the number.
    EXPECT_EQ(ServerLogEventText(srv, LogEntry(0x4, 0x0C)), "ALARM (3)");
    EXPECT_EQ(ServerLogEventText(srv, LogEntry(0x4, 0x80)), "ALARM (8)");
    EXPECT_EQ(ServerLogEventText(srv, LogEntry(0x4)), "ALARM");
    EXPECT_EQ(ServerLogEventText(srv, LogEntry(0x20, 0, "guest")), "REMOTE LOGOUT ( guest )");
    EXPECT_EQ(ServerLogEventText(srv, LogEntry(0x10000)), "EMAIL FAILED");
    EXPECT_EQ(ServerLogEventText(srv, LogEntry(0x800)), "NO EVENT");
    EXPECT_EQ(ServerLogTimeText(srv, LogEntry(0x1)), ""); // POWER ON has no time here
    EXPECT_EQ(ServerLogTimeText(srv, LogEntry(0x2)), "07-03-09 14:05:01");

    // SNTP FAILED, EMAIL SUCCESS and FTP SUCCESS cannot be hidden.
    size_t n = 0;
    DWORD visibleBoxes = 0;
    // ServerLogCheckBoxes sets n to the box count, and n-- tests before it decrements, so the loop
    // visits exactly n boxes.
    for (const ServerLogEventKind* k = ServerLogCheckBoxes(srv, n); n--; ++k)
        if (!k->fHidden)
            visibleBoxes |= k->dwEventBit;
    // Clearing every bit a visible box controls still shows these three ids, so the initial mask
    // sets them and no visible box holds their bits.
    const DWORD mask = ServerLogInitialMask(srv) & ~visibleBoxes;
    for (DWORD id : {0x40000u, 0x100u, 0x200u})
        EXPECT_TRUE(IsServerLogEntryShown(LogEntry(id), mask)) << std::hex << id;
}
