// Fetching the recording search list page by page from the simulated DVR.
#include <gtest/gtest.h>

#include <cstring>

#include "services/search/SearchListDownload.h"
#include "services/search/SearchTestSupport.h"

using namespace searchtest;

namespace {

using Commands = std::vector<std::pair<int, int>>;

class SearchListDownloadTest : public SearchDeviceTest {
  protected:
    int Download(int disk, int type, unsigned maximum) {
        commands.clear();
        SearchListDownload_Struct d;
        d.iDiskNumber = disk;
        d.iTypeCode = type;
        d.uMaxListNumber = maximum;
        d.lpStopEvent = &stop;
        d.progress = [this](int c, int v) { commands.emplace_back(c, v); };
        return DownloadSearchList(d, list);
    }
    void StartWithPage(int records) {
        sim::SimOptions o;
        o.disks = {0, 2, 9};
        o.searchPageSize = records;
        StartDevice(o);
    }
    // The device's records of a disk and kind, newest first.
    std::vector<sim::Recording> Newest(int disk, int type) {
        auto r = device->State().Recordings().Recordings(disk, type);
        std::reverse(r.begin(), r.end());
        return r;
    }
    static bool Same(const SEARCH_LIST_RECORD& a, const sim::Recording& b) {
        const auto bytes = b.Bytes();
        return std::memcmp(&a, bytes.data(), 16) == 0;
    }

    platform::Event stop{true, false};
    std::vector<SEARCH_LIST_RECORD> list;
    Commands commands;
};

} // namespace

TEST_F(SearchListDownloadTest, TakesPagesUntilTheMaximum) {
    StartWithPage(12);
    EXPECT_EQ(Download(9, 8, 15), SEARCHLIST_DONE);
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "STATE"), (std::vector<std::string>{"LAST", "PREV"}));
    EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "HDD"), (std::vector<std::string>{"9", "9"}));
    EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "TYPE"), (std::vector<std::string>{"8", "8"}));
    EXPECT_EQ(commands, (Commands{{1, 0}, {2, 15}, {3, 12}, {3, 15}, {4, 0}}));
    const auto newest = Newest(9, 8);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_TRUE(Same(list[i], newest[i])) << i;
}

TEST_F(SearchListDownloadTest, ThousandsOfRecordsOfOneKind) {
    StartWithPage(100);
    EXPECT_EQ(Download(0, 8, 2048), SEARCHLIST_DONE);
    const auto newest = Newest(0, 8);
    ASSERT_GT(newest.size(), 1000u);
    ASSERT_EQ(list.size(), newest.size()); // fewer than 2048 on this disk: the last page ends it
    for (size_t i = 0; i < list.size(); ++i)
        ASSERT_TRUE(Same(list[i], newest[i])) << i;
    EXPECT_EQ(commands.back(), (std::pair<int, int>{4, 0}));

    EXPECT_EQ(Download(0, 1, 50), SEARCHLIST_DONE); // motion only
    ASSERT_EQ(list.size(), 50u);
    for (const auto& r : list)
        EXPECT_TRUE(r.bEventCode >= 16 && r.bEventCode <= 31);
}

TEST_F(SearchListDownloadTest, EdgesOfThePaging) {
    StartWithPage(100);
    // Maximum 0: no request.
    EXPECT_EQ(Download(0, 8, 0), SEARCHLIST_DONE);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(ParamsOf("/GetSearchList.cgi", "STATE").empty());
    EXPECT_EQ(commands, (Commands{{1, 0}, {2, 0}, {4, 0}}));

    // No list kind: no "TYPE".
    EXPECT_EQ(Download(0, -1, 5), SEARCHLIST_DONE);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "TYPE"), (std::vector<std::string>{"-"}));

    // A disk without recordings: size 0, no position.
    device->State().Recordings().EmptyDisk(2);
    EXPECT_EQ(Download(2, 8, 100), SEARCHLIST_DONE);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(commands, (Commands{{1, 0}, {2, 100}, {4, 0}}));
}

TEST_F(SearchListDownloadTest, ShortFailedAndStoppedDownloads) {
    StartWithPage(100);
    const auto newest = Newest(0, 8);
    // The first reply's size word claims 1600 bytes; half of them arrive:
    // 49 whole records are taken, and the device has moved on a whole page.
    SetFault("/GetSearchList.cgi:shorter@1");
    EXPECT_EQ(Download(0, 8, 300), SEARCHLIST_DONE);
    ASSERT_EQ(list.size(), 300u);
    EXPECT_EQ(commands, (Commands{{1, 0}, {2, 300}, {3, 49}, {3, 149}, {3, 249}, {3, 300}, {4, 0}}));
    EXPECT_TRUE(Same(list[48], newest[48]));
    EXPECT_TRUE(Same(list[49], newest[100]));

    // The second page refused: the bar goes, the first page stays in the list.
    SetFault("/GetSearchList.cgi:status=500@2");
    EXPECT_EQ(Download(0, 8, 300), SEARCHLIST_FAILED);
    EXPECT_EQ(list.size(), 100u);
    EXPECT_EQ(commands, (Commands{{1, 0}, {2, 300}, {3, 100}, {4, 0}}));

    // The window went away: nothing is asked.
    device->ClearRequests();
    stop.Set();
    EXPECT_EQ(Download(0, 8, 300), SEARCHLIST_STOPPED);
    EXPECT_EQ(commands, (Commands{{1, 0}, {2, 300}, {4, 0}}));
    EXPECT_TRUE(ParamsOf("/GetSearchList.cgi", "STATE").empty());
}

TEST_F(SearchListDownloadTest, AReplyCutShortStopsTheDownloadAndSaysSo) {
    // A cut reply announces its whole body (a page of 100 records) and
    // brings half of it: 49 whole records, then the connection closes.
    struct Case {
        const char* fault;
        unsigned maximum;
        int result;
        size_t records; // kept in the list
        size_t pages;   // requests sent
        Commands progress;
    };
    const Case cases[] = {
        {"/GetSearchList.cgi:closemidbody@1", 300, SEARCHLIST_CUT, 49, 1, {{1, 0}, {2, 300}, {4, 0}}},
        {"/GetSearchList.cgi:closemidbody@2",
         300,
         SEARCHLIST_CUT,
         149,
         2,
         {{1, 0}, {2, 300}, {3, 100}, {4, 0}}},
        // What came already fills the maximum: the list is whole.
        {"/GetSearchList.cgi:closemidbody@2",
         120,
         SEARCHLIST_DONE,
         120,
         2,
         {{1, 0}, {2, 120}, {3, 100}, {3, 120}, {4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " max " + std::to_string(c.maximum));
        StartWithPage(100);
        const auto newest = Newest(0, 8);
        SetFault(c.fault);
        EXPECT_EQ(Download(0, 8, c.maximum), c.result);
        ASSERT_EQ(list.size(), c.records);
        EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "STATE").size(), c.pages);
        EXPECT_EQ(commands, c.progress);
        // The records kept are the device's newest, in order, without a gap.
        for (size_t i = 0; i < list.size(); ++i)
            ASSERT_TRUE(Same(list[i], newest[i])) << i;
    }
}
