#include <gtest/gtest.h>

#include "mainwnd/LayoutTable.h"

#include <QRect>

namespace {

// Word numbers as other code cites them reach the named fields.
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

QRect Q(const LayoutRect16& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The rows the window is ever laid out on: every control of the row lies in
// the window (the fold button in the unfolded window), the picture lies
// between the status line and the key panel's buttons, the clock field, the
// power button and the title buttons do not run into each other, and the
// picture rectangle has the size of the picture the row is for.
TEST(LayoutTable, EveryCurrentRowPlacesItsControlsInsideTheWindowWithoutCollisions) {
    struct Row {
        unsigned index;
        int pictureWidth, pictureHeight;
    };
    const Row rows[] = {{0, 640, 456}, {1, 320, 228}, {2, 640, 552},  {3, 320, 276},  {6, 704, 480},
                        {7, 352, 240}, {8, 704, 574}, {9, 352, 286}, {12, 640, 480}, {13, 320, 240}};
    for (const Row& c : rows) {
        SCOPED_TRACE(c.index);
        const LayoutGeometry_Struct& r = LayoutRow(c.index);
        const QRect window = Q(r.rcWindow), panel = Q(r.rcWindowPanel), video = Q(r.rcVideo),
                    status = Q(r.rcStatus), indicator = Q(r.rcIndicator);
        EXPECT_EQ(window.topLeft(), QPoint(0, 0));
        EXPECT_TRUE(window.width() == 722 || window.width() == 370);
        EXPECT_EQ(Q(r.rcBackground), window);
        EXPECT_EQ(panel.width(), window.width());
        EXPECT_GT(panel.height(), window.height());

        EXPECT_EQ(video.size(), QSize(c.pictureWidth, c.pictureHeight));
        EXPECT_TRUE(window.contains(video));
        EXPECT_TRUE(window.contains(status));
        EXPECT_GE(video.top(), status.bottom() + 1); // the status line above the picture
        EXPECT_TRUE(status.contains(indicator));

        const QRect up(r.wPanelUpX, r.wPanelUpY, r.wPanelUpWidth, r.wPanelUpHeight);
        const QRect down(r.wPanelDownX, r.wPanelDownY, r.wPanelDownWidth, r.wPanelDownHeight);
        EXPECT_EQ(up.size(), QSize(32, 32));
        EXPECT_EQ(down.size(), QSize(32, 32));
        EXPECT_TRUE(window.contains(up));
        EXPECT_GT(up.top(), video.bottom()); // under the picture
        EXPECT_TRUE(panel.contains(down));
        EXPECT_GT(down.top(), window.bottom()); // on the unfolded part

        const QRect power(r.wPowerRight - r.wPowerWidth, r.wPowerTop, r.wPowerWidth, r.wPowerHeight);
        const QRect clock(r.wClockX, r.wClockY, 120, 14);
        EXPECT_TRUE(window.contains(power));
        EXPECT_TRUE(window.contains(clock));
        EXPECT_LT(power.bottom(), status.top());
        EXPECT_FALSE(clock.intersects(power));
        for (int i = 0; i < 3; ++i) {
            const QRect title(r.wTitleX + i * (r.wTitleWidth + r.wTitleGap), r.wTitleY, r.wTitleWidth,
                              r.wTitleHeight);
            EXPECT_TRUE(window.contains(title)) << i;
            EXPECT_FALSE(title.intersects(clock)) << i; // the clock's seconds stay clear of the buttons
            EXPECT_FALSE(title.intersects(power)) << i;
        }
    }
}

} // namespace
