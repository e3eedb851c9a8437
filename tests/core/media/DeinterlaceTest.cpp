/*
 * Tests the line doubler, which turns a 24-bit field into a frame of twice its height with a
 * six-tap vertical filter. It also tests two saturating helpers and the motion-adaptive
 * deinterlacer, which works in place on a YUY2 picture. Fields are built with every byte of a row
 * equal, so the first byte of an output row shows which rule produced it.
 */
#include "core/media/Deinterlace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 24-bit field whose row r holds the byte value f(r) in every byte.
std::vector<BYTE> Field(unsigned width, unsigned height, BYTE (*f)(unsigned)) {
    std::vector<BYTE> field(static_cast<size_t>(width) * height * 3);
    for (unsigned r = 0; r < height; ++r)
        std::fill_n(field.begin() + static_cast<long>(r * width * 3), width * 3, f(r));
    return field;
}

BYTE Ramp(unsigned r) {
    return static_cast<BYTE>((r * 37u) % 256u);
}

// Computes the value for the output row between field rows e and e+1. The float coefficients are
// widened to long double, then the result is narrowed to float, clamped to 0..255 and truncated.
// The weights 0.08, -0.22 and 0.64 each appear twice and sum to 1.
BYTE SixTapReference(const std::vector<BYTE>& f, unsigned width, unsigned e) {
    auto at = [&](unsigned r) { return f[static_cast<size_t>(r) * width * 3]; };
    const long double v =
        static_cast<long double>(0.08f) * at(e - 2) + static_cast<long double>(0.08f) * at(e + 3) -
        static_cast<long double>(0.22f) * at(e - 1) - static_cast<long double>(0.22f) * at(e + 2) +
        static_cast<long double>(0.64f) * at(e) + static_cast<long double>(0.64f) * at(e + 1);
    const float s = static_cast<float>(v);
    return s >= 255.0f ? 255 : s <= 0.0f ? 0 : static_cast<BYTE>(s);
}

} // namespace

TEST(DoubleLinesSixTapTest, RowsOf240RowField) {
    const unsigned width = 4;
    const unsigned height = 240;
    const auto field = Field(width, height, Ramp);
    // Filled with 0xAA so that any output row left unwritten would show.
    std::vector<BYTE> out(static_cast<size_t>(width) * 480 * 3, 0xAA);
    ASSERT_TRUE(DoubleLinesSixTap(field.data(), out.data(), width, height, width, 480));
    auto outRow = [&](unsigned i) { return out[static_cast<size_t>(i) * width * 3]; };
    auto average = [&](unsigned e) { return static_cast<BYTE>((Ramp(e) + Ramp(e + 1)) / 2); };

    for (unsigned i = 0; i < 480; i += 2)
        ASSERT_EQ(outRow(i), Ramp(i / 2)) << i;
    EXPECT_EQ(outRow(1), average(0));
    EXPECT_EQ(outRow(3), average(1));
    // The six taps reach rows e-2 to e+3, which fit in 0..239 only for e from 2 to 236, that is
    // output rows 5 to 473. Odd rows outside that range use the two-row average, and row 479 has
    // no field row below, so it copies row 239.
    for (unsigned i = 5; i <= 473; i += 2)
        ASSERT_EQ(outRow(i), SixTapReference(field, width, i / 2)) << i;
    EXPECT_EQ(outRow(475), average(237));
    EXPECT_EQ(outRow(477), average(238));
    EXPECT_EQ(outRow(479), Ramp(239));
}

TEST(DoubleLinesSixTapTest, FilterSaturatesAndTruncates) {
    // Around e = 2, rows 0 0 255 255 0 0 overshoot and 0 255 0 0 255 0 undershoot.
    static const BYTE peak[] = {0, 0, 255, 255, 0, 0, 0, 0};
    static const BYTE dip[] = {0, 255, 0, 0, 255, 0, 0, 0};
    auto peakRow = [](unsigned r) { return peak[r]; };
    auto dipRow = [](unsigned r) { return dip[r]; };
    const auto up = Field(1, 8, +peakRow);
    const auto down = Field(1, 8, +dipRow);
    std::vector<BYTE> out(16 * 3);
    // Output row 5 lies between field rows 2 and 3, so its taps cover rows 0 to 5 exactly.
    ASSERT_TRUE(DoubleLinesSixTap(up.data(), out.data(), 1, 8, 1, 16));
    EXPECT_EQ(out[5 * 3], 255); // 0.64 * 510 = 326.4
    ASSERT_TRUE(DoubleLinesSixTap(down.data(), out.data(), 1, 8, 1, 16));
    EXPECT_EQ(out[5 * 3], 0); // -0.22 * 510
}

TEST(DoubleLinesSixTapTest, NarrowerOutputAndRefusedShapes) {
    const auto field = Field(6, 4, Ramp);
    std::vector<BYTE> out(4 * 8 * 3, 0);
    // An output narrower than the field is accepted.
    EXPECT_TRUE(DoubleLinesSixTap(field.data(), out.data(), 6, 4, 4, 8));
    EXPECT_EQ(out[4 * 3 * 2], Ramp(1)); // rows are 4 pixels apart in the output
    // Refused: a 3-row field even with 6 output rows, an output wider than the field, and an
    // output height other than twice the field's.
    EXPECT_FALSE(DoubleLinesSixTap(field.data(), out.data(), 6, 3, 4, 6));
    EXPECT_FALSE(DoubleLinesSixTap(field.data(), out.data(), 6, 4, 7, 8));
    EXPECT_FALSE(DoubleLinesSixTap(field.data(), out.data(), 6, 4, 4, 9));
}

TEST(VectorHelpers, SubSatAndClamp) {
    // Each 16-bit lane subtracts and stops at zero: 5-6 gives 0, 0x10-1 gives 0xF, 0xFFFF-1 gives
    // 0xFFFE, and 1-1 gives 0.
    EXPECT_EQ(SubSatU16x4(0x0005'0010'FFFF'0001ull, 0x0006'0001'0001'0001ull), 0x0000'000F'FFFE'0000ull);
    EXPECT_EQ(ClampToByte(255), 255);
    EXPECT_EQ(ClampToByte(256), 255);
    EXPECT_EQ(ClampToByte(0xFFFF), 255);
    EXPECT_EQ(ClampToByte(17), 17);
}

namespace {

// A YUY2 picture whose rows carry the given luminance and chroma 0x80.
std::vector<BYTE> Yuy2(uint16_t width, const std::vector<BYTE>& luma) {
    std::vector<BYTE> pic(static_cast<size_t>(width) * 2 * luma.size());
    for (size_t r = 0; r < luma.size(); ++r) {
        for (size_t x = 0; x < width; ++x) {
            pic[(r * width + x) * 2] = luma[r];
            // The second byte is 0x80 plus the row index, so each row's chroma differs and the
            // replacement value can be checked.
            pic[(r * width + x) * 2 + 1] = static_cast<BYTE>(0x80 + r);
        }
    }
    return pic;
}

} // namespace

TEST(MotionAdaptiveDeinterlaceTest, ReplacesOnlyMovingPixels) {
    // Equal rows: score 0, unchanged.
    auto still = Yuy2(8, {100, 100, 100, 100});
    const auto before = still;
    EXPECT_TRUE(MotionAdaptiveDeinterlace(still.data(), 8, 4));
    EXPECT_EQ(still, before);

    // Middle row brighter by 20: score 100 > 73, replaced by the neighbours' halves.
    auto moving = Yuy2(8, {100, 120, 100, 100});
    // The scores in the comments equal the luma difference squared over four: 20*20/4 = 100 and
    // 16*16/4 = 64.
    EXPECT_TRUE(MotionAdaptiveDeinterlace(moving.data(), 8, 4));
    EXPECT_EQ(moving[8 * 2], 100);
    // Rows 0 and 2 carry chroma 0x80 and 0x82, so the halves give 0x40 + 0x41 = 0x81.
    EXPECT_EQ(moving[8 * 2 + 1], static_cast<BYTE>(0x80 / 2 + 0x82 / 2));

    // Brighter by 16: score 64, kept.
    auto small = Yuy2(8, {100, 116, 100, 100});
    EXPECT_TRUE(MotionAdaptiveDeinterlace(small.data(), 8, 4));
    EXPECT_EQ(small[8 * 2], 116);
}

TEST(MotionAdaptiveDeinterlaceTest, LastRowAndRemainderPixelsStay) {
    // Height 4: only row 1 is treated; row 3 (the last) never is.
    auto pic = Yuy2(6, {100, 140, 100, 140});
    EXPECT_TRUE(MotionAdaptiveDeinterlace(pic.data(), 6, 4));
    EXPECT_EQ(pic[(6 + 0) * 2], 100);
    // Pixel 3 is still inside the first group of four, so it is replaced like pixel 0.
    EXPECT_EQ(pic[(6 + 3) * 2], 100);
    EXPECT_EQ(pic[(6 + 4) * 2], 140); // pixels 4 and 5 are no whole group of four
    EXPECT_EQ(pic[(3 * 6) * 2], 140);
}
