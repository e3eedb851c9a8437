#include <gtest/gtest.h>

#include "mainwnd/LayoutTable.h"

namespace {

TEST(LayoutTable, WordNumbersMatchTheNamedFields) {
    const auto& row = LayoutRow(0);
    EXPECT_EQ(LayoutWord(row, 6), 722);
    EXPECT_EQ(LayoutWord(row, 7), 680);
    EXPECT_EQ(LayoutWord(row, 12), 42);
    EXPECT_EQ(LayoutWord(row, 22), 584);
    EXPECT_EQ(LayoutWord(row, 36), 4);
    EXPECT_EQ(LayoutWord(row, 69), 542);
    EXPECT_EQ(LayoutWord(row, 78), 81);
    EXPECT_EQ(LayoutWord(row, 79), 0);
}

TEST(LayoutTable, RowsKeepTheirShapes) {
    struct Case {
        unsigned row;
        WinRect window, panel, video;
        int upY, downY;
    };
    const Case cases[] = {
        {0, {0, 0, 722, 608}, {0, 0, 722, 680}, {42, 96, 682, 552}, 571, 643},
        {1, {0, 0, 370, 366}, {0, 0, 370, 461}, {24, 90, 344, 318}, 329, 424},
        {2, {0, 0, 722, 705}, {0, 0, 722, 776}, {42, 96, 682, 648}, 668, 740},
        {3, {0, 0, 370, 414}, {0, 0, 370, 509}, {24, 90, 344, 366}, 377, 472},
        {6, {0, 0, 722, 608}, {0, 0, 722, 680}, {8, 86, 712, 566}, 571, 643},
        {7, {0, 0, 370, 366}, {0, 0, 370, 461}, {8, 84, 360, 324}, 329, 424},
        {8, {0, 0, 722, 705}, {0, 0, 722, 776}, {10, 86, 714, 660}, 668, 740},
        {9, {0, 0, 370, 414}, {0, 0, 370, 509}, {8, 86, 360, 372}, 377, 472},
        {12, {0, 0, 722, 608}, {0, 0, 722, 680}, {40, 86, 680, 566}, 571, 643},
        {13, {0, 0, 370, 366}, {0, 0, 370, 461}, {24, 84, 344, 324}, 329, 424},
        {17, {0, 0, 370, 414}, {0, 0, 370, 509}, {104, 132, 264, 276}, 377, 472},
    };
    for (const Case& c : cases) {
        const auto& r = LayoutRow(c.row);
        EXPECT_EQ(r.rcWindow.ToWinRect(), c.window) << c.row;
        EXPECT_EQ(r.rcBackground.ToWinRect(), c.window) << c.row;
        EXPECT_EQ(r.rcWindowPanel.ToWinRect(), c.panel) << c.row;
        EXPECT_EQ(r.rcVideo.ToWinRect(), c.video) << c.row;
        EXPECT_EQ(r.wPanelUpY, c.upY) << c.row;
        EXPECT_EQ(r.wPanelDownY, c.downY) << c.row;
        EXPECT_EQ(r.wPanelUpWidth, 32);
        EXPECT_EQ(r.wPanelDownHeight, 32);
    }
}

TEST(LayoutTable, WideAndNarrowSharedFieldsAndTheStatusExceptions) {
    const auto& narrow = LayoutRow(1);
    EXPECT_EQ(narrow.wTitleX, 311);
    EXPECT_EQ(narrow.wPowerRight - narrow.wPowerWidth, 206);
    EXPECT_EQ(narrow.wPowerTop, 35);
    EXPECT_EQ(narrow.rcIndicator.ToWinRect(), (WinRect{333, 65, 346, 81}));
    const auto& wide = LayoutRow(6);
    EXPECT_EQ(wide.wTitleX, 663);
    EXPECT_EQ(wide.wPowerTop, 34);
    EXPECT_EQ(wide.rcStatus.ToWinRect(), (WinRect{6, 63, 714, 83}));
    EXPECT_EQ(LayoutRow(13).rcStatus.ToWinRect(), (WinRect{14, 63, 362, 83}));
    EXPECT_EQ(LayoutRow(14).rcStatus.ToWinRect(), (WinRect{38, 63, 682, 83}));
    EXPECT_EQ(LayoutRow(15).rcStatus.ToWinRect(), (WinRect{22, 63, 346, 83}));
    EXPECT_EQ(SkinSlot(7), 1u);
    EXPECT_EQ(SkinSlot(13), 1u);
}

} // namespace
