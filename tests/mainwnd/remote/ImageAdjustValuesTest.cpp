/*
 * Tests how image colour values move between a device and the adjustment dialog. A model string
 * and a multi-channel flag choose a colour model; the model decides how a device value is shifted
 * for display and back, and which defaults exist. It also tests how the text of an edit box
 * becomes a number that is then clamped to 0..255.
 */
#include "mainwnd/remote/ImageAdjustValues.h"

#include <gtest/gtest.h>

TEST(ImageAdjustValues, ShiftByModel) {
    // These three model strings are Shifted; the same model string gives MultiChannel or Other
    // depending on the flag.
    EXPECT_EQ(ColourModelOf("K32R", false), ColourModel::Shifted);
    EXPECT_EQ(ColourModelOf("K75S", false), ColourModel::Shifted);
    EXPECT_EQ(ColourModelOf("K40T", false), ColourModel::Shifted);
    EXPECT_EQ(ColourModelOf("K87R", true), ColourModel::MultiChannel);
    EXPECT_EQ(ColourModelOf("K87R", false), ColourModel::Other);
    // K32R reporting BRI 0, CON 128, HUE 200 shows 128, 128, 72 and sends them back unchanged.
    const ColourModel k32r = ColourModel::Shifted;
    // Shifted adds 128 modulo 256: 0 shows as 128 and 200 as (200+128)-256 = 72. DeviceColour
    // undoes it.
    EXPECT_EQ(ShownColour(k32r, 0), 128);
    EXPECT_EQ(ShownColour(k32r, 200), 72);
    EXPECT_EQ(DeviceColour(k32r, 128), 0);
    EXPECT_EQ(DeviceColour(k32r, 72), 200);
    EXPECT_EQ(ShownColour(ColourModel::MultiChannel, 10), 10);
    // Default on the two-channel server then Apply: BRI 47, HUE 2.
    auto d = DefaultColours(k32r);
    ASSERT_TRUE(d);
    // The default brightness and hue are stored as shown values; converting them back gives device
    // values 47 and 2.
    EXPECT_EQ(DeviceColour(k32r, d->brightness), 47);
    EXPECT_EQ(d->contrast, 150);
    EXPECT_EQ(DeviceColour(k32r, d->hue), 2);
    EXPECT_EQ(DefaultColours(ColourModel::MultiChannel)->hue, 128);
    EXPECT_FALSE(DefaultColours(ColourModel::Other));
}

TEST(ImageAdjustValues, EditText) {
    // Parsing skips leading non-digits ("a7" gives 7), returns nothing when there are no digits,
    // and caps very large input at 1000000. Clamping brings the result into 0..255.
    EXPECT_EQ(EditNumber("300"), 300);
    EXPECT_EQ(ClampColour(*EditNumber("300")), 255);
    EXPECT_EQ(EditNumber("a7"), 7);
    EXPECT_EQ(ClampColour(*EditNumber("-5")), 0);
    EXPECT_FALSE(EditNumber("abc"));
    EXPECT_FALSE(EditNumber(""));
    EXPECT_EQ(EditNumber("99999999999"), 1000000);
}
