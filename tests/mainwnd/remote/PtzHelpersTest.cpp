#include "mainwnd/remote/PtzHelpers.h"

#include <gtest/gtest.h>

namespace {
const KeyRect kVideo{42, 96, 682, 552}; // N_VGA
std::vector<BYTE> Frame(BYTE type, BYTE id, BYTE weight, BYTE cell) {
    Rs485Body body;
    int n = BuildHotPointBody(type, id, weight, cell, body);
    return {body.begin(), body.begin() + n};
}
} // namespace

TEST(HotPoint, CellsBordersAndTheUncoveredStrip) {
    HotPoint_Struct hp = ComputeHotPoint(kVideo, kVideo, false, 100, 200);
    EXPECT_TRUE(hp.fInside);
    EXPECT_EQ(hp.iColumn, 1);
    EXPECT_EQ(hp.iRow, 2);
    EXPECT_EQ(hp.byCell, 0x21);
    EXPECT_EQ(hp.wMarkX, 58);
    EXPECT_EQ(hp.wMarkY, 104);
    // On the border between cells 0 and 1 (x = 42 + 40): the left cell.
    EXPECT_EQ(ComputeHotPoint(kVideo, kVideo, false, 82, 100).iColumn, 0);
    EXPECT_EQ(ComputeHotPoint(kVideo, kVideo, false, 83, 100).iColumn, 1);
    // Outside or on the edge: nothing.
    EXPECT_FALSE(ComputeHotPoint(kVideo, kVideo, false, 42, 200).fInside);
    EXPECT_FALSE(ComputeHotPoint(kVideo, kVideo, false, 100, 552).fInside);
    // A width of 650 leaves a 10-pixel strip after 16 whole columns, a height
    // of 460 a 4-pixel strip below 12 rows: both count for the last cell.
    const KeyRect odd{0, 0, 650, 460};
    HotPoint_Struct strip = ComputeHotPoint(odd, odd, false, 645, 458);
    EXPECT_EQ(strip.iColumn, 15);
    EXPECT_EQ(strip.iRow, 11);
    EXPECT_EQ(strip.byCell, 0xBF);
    // A picture narrower than the grid: every point is in the last column.
    const KeyRect narrow{0, 0, 12, 100};
    EXPECT_EQ(ComputeHotPoint(narrow, narrow, false, 6, 50).byCell & 0x0F, 15);
}

TEST(HotPoint, FullScreenKeepsAMarginAndScalesTheMarker) {
    const KeyRect screen{0, 0, 1280, 1024};
    EXPECT_FALSE(ComputeHotPoint(screen, kVideo, true, 8, 500).fInside);
    EXPECT_FALSE(ComputeHotPoint(screen, kVideo, true, 640, 1016).fInside);
    HotPoint_Struct hp = ComputeHotPoint(screen, kVideo, true, 640, 512);
    ASSERT_TRUE(hp.fInside);
    EXPECT_EQ(hp.iColumn, 7);
    EXPECT_EQ(hp.iRow, 6);
    EXPECT_EQ(hp.wMarkX, 320);
    EXPECT_EQ(hp.wMarkY, 228);
}

TEST(HotPoint, FramesByDeviceType) {
    EXPECT_EQ(Frame(8, 1, 60, 0x21), (std::vector<BYTE>{5, 0xD0, 1, 0x52, 0x21, 0, 1, 0x32}));
    EXPECT_EQ(Frame(18, 1, 60, 0x21), (std::vector<BYTE>{7, 0xD0, 1, 0x3C, 0x52, 0x21, 0, 0x80, 1, 0x32}));
    EXPECT_EQ(Frame(11, 2, 4, 0x00)[7], BYTE(0xD0 + 2 + 4 + 0x52));
    EXPECT_EQ(Frame(19, 1, 60, 0x21), (std::vector<BYTE>{0, 0, 0}));
}

TEST(PtzReset, SlavesFromTheReply) {
    using S = std::vector<PtzSlave_Struct>;
    EXPECT_EQ(ParsePtzResetReply("SLAVENUM=2;SID=7;STYPE=1;SPROTOCOL=1;SID=9;STYPE=8;SPROTOCOL=0;"),
              (S{{7, 18}, {9, 8}}));
    EXPECT_EQ(ParsePtzResetReply("SLAVENUM=1;SID=3;STYPE=1;SPROTOCOL=0;"), (S{{3, 11}}));
    // A missing key keeps the value of the slave before.
    EXPECT_EQ(ParsePtzResetReply("SLAVENUM=2;SID=4;STYPE=8;"), (S{{4, 8}, {4, 8}}));
    EXPECT_TRUE(ParsePtzResetReply("SID=4;STYPE=8;").empty());
    EXPECT_EQ(ParsePtzResetReply("SLAVENUM=99999;").size(), 30u);
}

TEST(PtzMouseMode, ByTypeModelAndFirmware) {
    EXPECT_EQ(PtzMouseModeFor(11, false, "1000", 0), 2);
    EXPECT_EQ(PtzMouseModeFor(18, false, "1000", 0), 2);
    EXPECT_EQ(PtzMouseModeFor(8, false, "1000", 0), 1);
    EXPECT_EQ(PtzMouseModeFor(18, true, "1034", 0), 2);
    EXPECT_EQ(PtzMouseModeFor(18, true, "1035", 0), 1);
    EXPECT_EQ(PtzMouseModeFor(18, true, "1040", 2), 2);
    EXPECT_EQ(UserLevelWeight(0), 60);
    EXPECT_EQ(UserLevelWeight(1), 40);
    EXPECT_EQ(UserLevelWeight(2), 4);
    EXPECT_EQ(UserLevelWeight(3), 20);
}
