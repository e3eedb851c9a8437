// The motion area: cell bits, the grid under the pointer and under a drag,
// the drawing over a picture and the halving of a grabbed picture.
#include <gtest/gtest.h>

#include "settings/alarm/MotionArea.h"

#include <vector>

TEST(MotionArea, CellBitLayout) {
    struct Case {
        int row, col, byte, bit;
    };
    for (const Case c : {Case{0, 0, 1, 0}, Case{0, 7, 1, 7}, Case{0, 8, 0, 0}, Case{0, 15, 0, 7},
                         Case{11, 15, 22, 7}, Case{11, 0, 23, 0}, Case{5, 9, 10, 1}}) {
        MotionArea a{};
        FlipCell(a, 16 * c.row + c.col);
        MotionArea expect{};
        expect[size_t(c.byte)] = BYTE(1u << c.bit);
        EXPECT_EQ(a, expect) << c.row << "," << c.col;
        // Row r as a big-endian word has column c at bit c.
        const int word = a[size_t(2 * c.row)] << 8 | a[size_t(2 * c.row + 1)];
        EXPECT_EQ(word, 1 << c.col);
        FlipCell(a, 16 * c.row + c.col);
        EXPECT_FALSE(AnyCellSet(a));
    }
    MotionArea all;
    all.fill(0xFF);
    FlipCell(all, 37);
    for (int i = 0; i < kMotionCells; ++i)
        EXPECT_EQ(IsCellSet(all, i), i != 37);
    EXPECT_FALSE(IsCellSet(all, -1));
    EXPECT_FALSE(IsCellSet(all, kMotionCells));
}

TEST(MotionArea, PointsOnTheGrid) {
    const MotionGridGeometry g{100, 60, 19, 228};
    EXPECT_EQ(MotionCellAt(g, 100, 60), 0);
    EXPECT_EQ(MotionCellAt(g, 119, 78), 0);
    EXPECT_EQ(MotionCellAt(g, 120, 79), 17);
    EXPECT_EQ(MotionCellAt(g, 419, 287), 191);
    EXPECT_EQ(MotionCellAt(g, 420, 100), -1);
    EXPECT_EQ(MotionCellAt(g, 99, 100), -1);
    EXPECT_EQ(MotionCellAt(g, 200, 288), -1);
    // A picture taller than 12 rows: the part below row 11 is off the grid.
    const MotionGridGeometry tall{0, 0, 19, 240};
    EXPECT_EQ(MotionCellAt(tall, 5, 230), -1);
}

TEST(MotionArea, DragMarksEveryCellItsRectangleMeets) {
    const MotionGridGeometry g{0, 0, 19, 228};
    const MotionArea four = MotionCellsInDrag(g, 10, 9, 30, 28); // middle of (0,0) to middle of (1,1)
    MotionArea expect{};
    for (int cell : {0, 1, 16, 17})
        SetCell(expect, cell, true);
    EXPECT_EQ(four, expect);
    EXPECT_EQ(MotionCellsInDrag(g, 30, 28, 10, 9), expect); // the same rectangle, dragged back
    // Ending exactly on the border x = 40 takes column 2 as well.
    const MotionArea onEdge = MotionCellsInDrag(g, 10, 9, 40, 28);
    EXPECT_TRUE(IsCellSet(onEdge, 2));
    EXPECT_TRUE(IsCellSet(onEdge, 18));
    EXPECT_FALSE(IsCellSet(onEdge, 3));
}

namespace {

struct Picture {
    int w, h;
    std::vector<BYTE> bytes;
    Picture(int width, int height, BYTE value)
        : w(width), h(height), bytes(size_t(width * height * 3), value) {}
    BgrPicture View() { return {bytes.data(), w, h, w * 3}; }
    const BYTE* At(int x, int yFromTop) const { return &bytes[size_t((h - 1 - yFromTop) * w + x) * 3]; }
};

} // namespace

TEST(MotionArea, DrawingTintsSetCellsAndOutlinesThem) {
    Picture p(320, 240, 200); // 20 x 20 cells
    MotionArea area{};
    SetCell(area, 0, true);
    MotionArea marked{};
    SetCell(marked, 17, true);
    DrawMotionGrid(p.View(), area, marked);
    // Cell 0: tinted inside, yellow outline.
    const BYTE* inside = p.At(5, 5);
    EXPECT_EQ(inside[0], 200 * 155 / 255);
    EXPECT_EQ(inside[2], 200 * 155 / 255 + 100);
    const BYTE* edge = p.At(19, 0);
    EXPECT_EQ((std::array<BYTE, 3>{edge[0], edge[1], edge[2]}), (std::array<BYTE, 3>{0, 255, 255}));
    // Cell 17 (row 1, column 1): untinted, blue outline.
    const BYTE* mark = p.At(20, 25);
    EXPECT_EQ((std::array<BYTE, 3>{mark[0], mark[1], mark[2]}), (std::array<BYTE, 3>{255, 0, 0}));
    EXPECT_EQ(p.At(30, 30)[0], 200);
    // A clear, unmarked cell is left alone.
    EXPECT_EQ(p.At(60, 0)[1], 200);
}

TEST(MotionArea, GrabbedPicturesAreHalvedOnlyWhereTheDrawingDoubled) {
    // 640 x 456 from a 640 x 228 stream (fields doubled): 320 x 228.
    std::vector<BYTE> buf(size_t(640 * 456 * 3));
    for (int y = 0; y < 456; ++y)
        for (int x = 0; x < 640; ++x)
            buf[size_t(y * 640 + x) * 3] = BYTE((x + 3 * y) & 0xFF);
    int w = 640, h = 456;
    HalveGrabbedPicture(buf.data(), w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 228);
    EXPECT_EQ(buf[size_t(10 * 320 + 7) * 3], BYTE((14 + 3 * 20) & 0xFF)); // (7,10) came from (14,20)
    // 320 x 240 is left as it is.
    int w2 = 320, h2 = 240;
    HalveGrabbedPicture(buf.data(), w2, h2);
    EXPECT_EQ(w2, 320);
    EXPECT_EQ(h2, 240);
    // 352 x 240 (not doubled): only the width is halved.
    int w3 = 352, h3 = 240;
    HalveGrabbedPicture(buf.data(), w3, h3);
    EXPECT_EQ(w3, 176);
    EXPECT_EQ(h3, 240);
}
