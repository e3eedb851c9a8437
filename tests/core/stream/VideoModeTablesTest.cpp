/*
 * Checks the video mode lookup tables. Each family's frame width and height map to a resolution
 * index. An index maps to a layout and a skin switch. A video mode and resolution pair map to an
 * initial layout and index, and a product name maps to a family. Pairs without an entry are
 * expected as empty optionals or as SkinSwitch::None.
 */
#include "core/stream/VideoModeTables.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoModeTables, FrameSizesPerFamily) {
    struct Row {
        VideoFamily f;
        WORD w, h;
        int index; // -1: unchanged
    };
    const Row rows[] = {
        {VideoFamily::K32R_K77S, 352, 240, 1}, {VideoFamily::K32R_K77S, 352, 288, 3},
        {VideoFamily::K32R_K77S, 704, 240, 0}, {VideoFamily::K32R_K77S, 704, 576, 2},
        {VideoFamily::K40T, 320, 240, 1},      {VideoFamily::K40T, 640, 480, 0},
        {VideoFamily::K40T, 160, 120, 4},      {VideoFamily::K40T, 640, 228, -1},
        {VideoFamily::K87R, 320, 228, 1},      {VideoFamily::K87R, 320, 276, 3},
        {VideoFamily::K87R, 640, 228, 0},      {VideoFamily::K87R, 640, 276, 2},
        {VideoFamily::K87R, 720, 576, -1},     {VideoFamily::Other, 640, 228, -1},
    };
    for (const Row& r : rows) {
        // value_or(99) makes a missing entry fail the comparison with 99 instead of throwing.
        auto idx = ResolutionIndexOf(r.f, r.w, r.h);
        if (r.index < 0)
            EXPECT_FALSE(idx.has_value()) << r.w << "x" << r.h;
        else
            EXPECT_EQ(idx.value_or(99), r.index) << r.w << "x" << r.h;
    }
}

TEST(VideoModeTables, LayoutsAndSkins) {
    EXPECT_EQ(LayoutOfIndex(VideoFamily::K32R_K77S, 3).value_or(0), 9);
    EXPECT_EQ(LayoutOfIndex(VideoFamily::K40T, 1).value_or(0), 13);
    EXPECT_FALSE(LayoutOfIndex(VideoFamily::K40T, 4).has_value());
    EXPECT_EQ(LayoutOfIndex(VideoFamily::K87R, 2).value_or(0), 2);
    EXPECT_EQ(SkinOfIndex(VideoFamily::K87R, 1), SkinSwitch::NQvga);
    EXPECT_EQ(SkinOfIndex(VideoFamily::K87R, 2), SkinSwitch::PVga);
    EXPECT_EQ(SkinOfIndex(VideoFamily::K40T, 2), SkinSwitch::None);
    EXPECT_EQ(SkinOfIndex(VideoFamily::K87R, 5), SkinSwitch::None);
}

TEST(VideoModeTables, InitialLayoutByVideoModeAndResolution) {
    EXPECT_EQ(InitialLayout(VideoFamily::K87R, 1, 2)->layout, 3);
    EXPECT_EQ(InitialLayout(VideoFamily::K87R, 1, 2)->index, 5);
    // Resolution 7 is not a listed value and gives the same layout as resolution 0.
    EXPECT_EQ(InitialLayout(VideoFamily::K87R, 0, 7)->layout, 0); // other values act as 0
    EXPECT_EQ(InitialLayout(VideoFamily::K40T, 9, 1)->layout, 13);
    EXPECT_EQ(InitialLayout(VideoFamily::K32R_K77S, 1, 0)->layout, 8);
    // Video mode 2 gives no initial layout for K87R, and the Other family has none for any value.
    EXPECT_FALSE(InitialLayout(VideoFamily::K87R, 2, 0).has_value());
    EXPECT_FALSE(InitialLayout(VideoFamily::Other, 0, 0).has_value());
    // Product names map to families, so K75S joins K32R_K77S and K83R joins K87R; an unknown name
    // gives Other.
    EXPECT_EQ(VideoFamilyOf("K75S"), VideoFamily::K32R_K77S);
    EXPECT_EQ(VideoFamilyOf("K83R"), VideoFamily::K87R);
    EXPECT_EQ(VideoFamilyOf("X"), VideoFamily::Other);
}

} // namespace
