// The event log, disk list, recording search list and playback search as the
// simulated device serves them, read over loopback the way the client asks.
#include <gtest/gtest.h>

#include <set>

#include "sim/DevsimCommandLine.h"
#include "sim/FaultPlan.h"
#include "sim/SimTestClient.h"

using namespace simtest;

namespace {

// Reads entry i's event code as a little-endian 32-bit word from the first four bytes of its
// 32-byte record, so bytes 03 00 00 00 give 0x3. The body must hold at least (i + 1) * 32 bytes.
uint32_t EventAt(const std::vector<uint8_t>& body, size_t i) {
    const uint8_t* p = &body[i * 32];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Minutes since 2000 of a log entry (two-digit year) or a search record.
long Stamp(const uint8_t* dateTime) {
    // Weights the six fields by 12, 31, 24, 60 and 60, so for in-range values two stamps compare
    // field by field from year down to second. For example, {26,1,1,0,0,0} and {26,1,1,0,0,5}
    // differ by 5. The newest-first check only needs that order.
    return ((((long(dateTime[0]) * 12 + dateTime[1]) * 31 + dateTime[2]) * 24 + dateTime[3]) * 60 +
            dateTime[4]) *
               60 +
           dateTime[5];
}

// Holds one search page: the HTTP status, the length word from bytes 2 and 3 of the body, and the
// rest of the body cut into 16-byte records.
struct SearchReply {
    int status = 0;
    size_t sizeWord = 0;
    std::vector<std::vector<uint8_t>> records;
};

// A negative type leaves TYPE out of the query. The kind table below expects that to list the same
// records as kind 8.
SearchReply SearchPage(uint16_t port, const std::string& sid, const char* state, int hdd, int type) {
    std::string target =
        "/GetSearchList.cgi?Cookie=" + sid + "&STATE=" + state + "&HDD=" + std::to_string(hdd);
    if (type >= 0)
        target += "&TYPE=" + std::to_string(type);
    const Reply r = Exchange(port, target);
    SearchReply out;
    out.status = r.status;
    // A body shorter than its 4-byte header gives a sizeWord of 0 and no records.
    if (r.body.size() < 4)
        return out;
    // The length word is little-endian: bytes 0x40 0x06 give 1600, which is a page of 100 records.
    out.sizeWord = size_t(r.body[2] | r.body[3] << 8);
    // Trailing bytes that do not fill a whole 16-byte record are dropped.
    for (size_t at = 4; at + 16 <= r.body.size(); at += 16)
        out.records.emplace_back(r.body.begin() + long(at), r.body.begin() + long(at) + 16);
    return out;
}

} // namespace

TEST(SimEventLog, CountThenPagesFromTheNewestBack) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    EXPECT_EQ(Exchange(port, "/Getlog.cgi?Cookie=" + sid + "&STATE=COUNT").Text(), "COUNT=420;");

    std::vector<uint8_t> all;
    std::vector<size_t> pageSizes;
    // Starts at the newest page with LAST, then steps back with PRE until a page comes back short.
    for (const char* state = "LAST";; state = "PRE") {
        const Reply r = Exchange(port, "/Getlog.cgi?Cookie=" + sid + "&STATE=" + state);
        ASSERT_EQ(r.status, 200);
        ASSERT_EQ(r.body.size() % 32, 0u);
        pageSizes.push_back(r.body.size() / 32);
        all.insert(all.end(), r.body.begin(), r.body.end());
        // A full page is 30 entries of 32 bytes, and 420 is 14 * 30. So the fifteenth request
        // returns nothing and ends the loop.
        if (r.body.size() < 30 * 32)
            break;
    }
    // 420 entries: fourteen full pages, then an empty one.
    EXPECT_EQ(pageSizes.size(), 15u);
    EXPECT_EQ(pageSizes.back(), 0u);
    ASSERT_EQ(all.size(), 420u * 32);
    std::set<uint32_t> codes;
    for (size_t i = 0; i < 420; ++i) {
        codes.insert(EventAt(all, i));
        if (i > 0) {
            // An entry's date starts at byte 4. Each entry may be no newer than the one before it.
            EXPECT_GE(Stamp(&all[(i - 1) * 32 + 4]), Stamp(&all[i * 32 + 4])) << "newest first, entry " << i;
        }
    }
    // Each code of the DVR family must turn up at least once among the 420 entries.
    for (uint32_t code : sim::LogEventCodes(sim::ModelFamily::Dvr))
        EXPECT_TRUE(codes.count(code)) << std::hex << code;
    EXPECT_TRUE(codes.count(0xFFFF)); // an entry the client never lists
    EXPECT_TRUE(codes.count(0x3));    // two kinds at once

    // PRE before any LAST of this session: nothing.
    const std::string other = Login(port, "manager", "2580");
    // This session has asked for no LAST page, so PRE has no place to step back from.
    EXPECT_TRUE(Exchange(port, "/Getlog.cgi?Cookie=" + other + "&STATE=PRE").body.empty());
    EXPECT_EQ(Exchange(port, "/Getlog.cgi?Cookie=" + sid + "&STATE=NEXT").status, 400);
}

TEST(SimEventLog, ServersLogTheirOwnEventsAndOnlyASupervisorClears) {
    sim::SimOptions o;
    o.model = "K32R";
    o.logEntries = 75;
    auto sim = StartSimulator(o);
    const uint16_t port = sim->Port();
    const std::string guest = Login(port, "guest", "0000");
    const std::string admin = Login(port);
    const Reply last = Exchange(port, "/Getlog.cgi?Cookie=" + admin + "&STATE=LAST");
    // With 75 entries, the LAST page is full at 30.
    ASSERT_EQ(last.body.size(), 30u * 32);
    std::set<uint32_t> codes;
    for (size_t i = 0; i < 30; ++i)
        codes.insert(EventAt(last.body, i));
    EXPECT_TRUE(codes.count(0x40000)); // SNTP FAILED is a server code
    EXPECT_FALSE(codes.count(0x800));  // USB_ERROR is the DVR's

    // A guest gets 403, and the state still holds all 75 entries.
    EXPECT_EQ(Exchange(port, "/ClearLog.cgi?Cookie=" + guest).status, 403);
    EXPECT_EQ(sim->State().Log().Size(), 75u);
    EXPECT_EQ(Exchange(port, "/ClearLog.cgi?Cookie=" + admin).status, 200);
    EXPECT_EQ(Exchange(port, "/Getlog.cgi?Cookie=" + admin + "&STATE=COUNT").Text(), "COUNT=0;");
    EXPECT_TRUE(Exchange(port, "/Getlog.cgi?Cookie=" + admin + "&STATE=LAST").body.empty());
}

TEST(SimRecordingSearch, DiskListAndPagedRecordsOfEveryKind) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    const Reply disks = Exchange(port, "/GetDvrHDD.cgi?Cookie=" + sid);
    ASSERT_EQ(disks.body.size(), 33u);
    EXPECT_EQ(disks.body[0], 0x23); // disks 0, 1 and 5
    // The bytes after the first stay zero, since every disk here is numbered below 8.
    for (size_t i = 1; i < 32; ++i)
        EXPECT_EQ(disks.body[i], 0);
    // This makes sure that paging runs through several full pages of 100.
    EXPECT_GE(sim->State().Recordings().Size(), 2000u);

    struct Case {
        int type;
        std::set<int> codes; // every code the kind may carry (empty: any)
    };
    // Cases: 3 carries only code 48, 15 only 240, 0 the range 0..15 and 1 the range 16..31. Kind 8
    // and a missing TYPE carry any code.
    const Case cases[] = {{8, {}}, {3, {48}}, {15, {240}}, {0, {0, 15}}, {1, {16, 31}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<std::vector<uint8_t>> all;
        // Starts with LAST, then steps back with PREV until a page holds fewer than 100 records.
        for (const char* state = "LAST";; state = "PREV") {
            const SearchReply page = SearchPage(port, sid, state, 0, c.type);
            ASSERT_EQ(page.status, 200);
            // The length word counts bytes, 16 per record.
            EXPECT_EQ(page.sizeWord, page.records.size() * 16);
            EXPECT_LE(page.records.size(), 100u);
            all.insert(all.end(), page.records.begin(), page.records.end());
            if (page.records.size() < 100)
                break;
        }
        // The state lists recordings oldest first, so the pages are matched against it from its
        // end.
        const auto expected = sim->State().Recordings().Recordings(0, c.type < 0 ? 8 : c.type);
        ASSERT_EQ(all.size(), expected.size());
        ASSERT_FALSE(all.empty());
        for (size_t i = 0; i < all.size(); ++i) {
            const auto want = expected[expected.size() - 1 - i].Bytes(); // newest first
            ASSERT_TRUE(std::equal(want.begin(), want.end(), all[i].begin())) << i;
            if (c.codes.size() == 1) {
                // Byte 7 of a record holds its event code. One listed code must match exactly, and
                // two codes bound a range.
                EXPECT_EQ(all[i][7], *c.codes.begin());
            } else if (c.codes.size() == 2) {
                EXPECT_TRUE(all[i][7] >= *c.codes.begin() && all[i][7] <= *c.codes.rbegin());
            }
        }
    }
    // The full list spans days and every channel.
    std::set<int> days, channels;
    for (const auto& r : sim->State().Recordings().Recordings(0, 8)) {
        days.insert(r.day);
        // Codes below 32 are the per-channel kinds, so the low four bits give the channel.
        if (r.eventCode < 32)
            channels.insert(r.eventCode & 15);
    }
    EXPECT_EQ(days.size(), 7u);
    EXPECT_EQ(channels.size(), 16u);

    // PREV for another disk or kind than the last page: nothing.
    ASSERT_EQ(SearchPage(port, sid, "LAST", 1, 8).status, 200);
    // The PREV position belongs to the disk and kind of the last LAST, which was disk 1.
    EXPECT_TRUE(SearchPage(port, sid, "PREV", 5, 8).records.empty());
    // A disk that is not there answers an empty list; bad values are refused.
    EXPECT_EQ(SearchPage(port, sid, "LAST", 2, 8).sizeWord, 0u);
    // Refused in turn: kind 7, the state NEXT, and a request with neither HDD nor TYPE.
    EXPECT_EQ(SearchPage(port, sid, "LAST", 0, 7).status, 400);
    EXPECT_EQ(SearchPage(port, sid, "NEXT", 0, 8).status, 400);
    EXPECT_EQ(Exchange(port, "/GetSearchList.cgi?Cookie=" + sid + "&STATE=LAST").status, 400);
}

TEST(SimRecordingSearch, DisksAndPagesFromTheCommandLine) {
    // Asks for disks 0, 2 and 9 with disk 2 empty, 12 records a page, and 5 log entries.
    auto cl = sim::ParseDevsimCommandLine(
        {"--disks", "0,2,9", "--empty-disk", "2", "--search-page", "12", "--log-entries", "5"});
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    auto sim = StartSimulator(cl.options);
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    const Reply disks = Exchange(port, "/GetDvrHDD.cgi?Cookie=" + sid);
    ASSERT_GE(disks.body.size(), 2u);
    // Bits 0 and 2 of the first byte stand for disks 0 and 2.
    EXPECT_EQ(disks.body[0], 0x05);
    // Disk 9 is bit 1 of the second byte.
    EXPECT_EQ(disks.body[1], 0x02);
    EXPECT_EQ(SearchPage(port, sid, "LAST", 9, 8).records.size(), 12u);
    EXPECT_EQ(SearchPage(port, sid, "LAST", 2, 8).sizeWord, 0u); // present, but empty
    EXPECT_EQ(Exchange(port, "/Getlog.cgi?Cookie=" + sid + "&STATE=COUNT").Text(), "COUNT=5;");

    EXPECT_TRUE(sim::ParseDevsimCommandLine({"--disks", "none"}).options.disks.empty());
    // Refused in turn: disk 256, an empty list item, a page of 128, a negative count, and a disk
    // that is not a number.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--disks", "0,256"},
                                                {"--disks", "1,,2"},
                                                {"--search-page", "128"},
                                                {"--log-entries", "-1"},
                                                {"--empty-disk", "x"}})
        EXPECT_FALSE(sim::ParseDevsimCommandLine(bad).error.empty()) << bad[0] << " " << bad[1];

    // Servers have no disks.
    sim::SimOptions server;
    server.model = "K40T";
    auto camera = StartSimulator(server);
    const std::string csid = Login(camera->Port());
    // A server answers the disk list with 404, yet its log still answers.
    EXPECT_EQ(Exchange(camera->Port(), "/GetDvrHDD.cgi?Cookie=" + csid).status, 404);
    EXPECT_EQ(Exchange(camera->Port(), "/Getlog.cgi?Cookie=" + csid + "&STATE=COUNT").status, 200);
}

TEST(SimRecordingSearch, PlaybackSearchChecksItsValues) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    const std::string when = "&year=26&month=11&day=30&hour=12&min=0&sec=5";
    struct Case {
        std::string query;
        int status;
    };
    // Channel 15 is accepted and 16 refused. An event search without channelNum, disk 2 (not
    // present), an empty hddNum, month 13 and an unknown searchType are all refused.
    const Case cases[] = {
        {"searchType=time" + when + "&hddNum=ALL", 200},
        {"searchType=event&channelNum=15&eventType=0" + when + "&hddNum=5", 200},
        {"searchType=event&channelNum=16&eventType=0" + when + "&hddNum=5", 400},
        {"searchType=event&eventType=1" + when + "&hddNum=0", 400},
        {"searchType=time" + when + "&hddNum=2", 400}, // no such disk
        {"searchType=time" + when + "&hddNum=", 400},
        {"searchType=time&year=26&month=13&day=1&hour=0&min=0&sec=0&hddNum=0", 400},
        {"searchType=later" + when + "&hddNum=0", 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Exchange(port, "/SearchPlayBack.cgi?Cookie=" + sid + "&" + c.query).status, c.status)
            << c.query;
    // Only the two accepted searches are kept, in order, with their parameters in request order.
    const auto searches = sim->State().Recordings().PlaybackSearches();
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[1].params[0], (std::pair<std::string, std::string>{"searchType", "event"}));
    EXPECT_EQ(searches[1].params.back(), (std::pair<std::string, std::string>{"hddNum", "5"}));
}

TEST(SimFault, CommandFaultOfOneRequestOnly) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    // The fault hits only the second Getlog request, and LAST counts as the first.
    const auto f = sim::ParseFaultSpec("/Getlog.cgi:closemidbody@2");
    ASSERT_TRUE(f);
    sim->SetFaults({*f});
    const std::string page = "/Getlog.cgi?Cookie=" + sid + "&STATE=";
    EXPECT_EQ(Exchange(port, page + "LAST").body.size(), 960u);
    const Reply cut = Exchange(port, page + "PRE");
    // The header still announces a full page of 30 entries, 960 bytes, but the connection closes
    // after half of it.
    EXPECT_EQ(cut.contentLength, 960);
    EXPECT_EQ(cut.body.size(), 480u);
    // The next request is whole again.
    EXPECT_EQ(Exchange(port, page + "PRE").body.size(), 960u);
}
