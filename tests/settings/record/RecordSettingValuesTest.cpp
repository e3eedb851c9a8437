// The Record Setting page's rate table and quality codes.
#include <gtest/gtest.h>

#include "settings/record/RecordSettingValues.h"

TEST(RecordIpsTable, RowsFollowChannelsVideoTypeAndPictureSize) {
    // Each row is base, base/2, base/4, base/8 (shifts), base = 30 or 25 times
    // channels/4, doubled for FIELD and again for CIF.
    const int channels[] = {16, 8, 4};
    for (int kind = 0; kind < 3; ++kind)
        for (int type = 0; type < 2; ++type)
            for (int mode = 0; mode < 3; ++mode) {
                const int base = (type ? 25 : 30) * channels[kind] / 4 << mode;
                const auto row = RecordIpsRow(kind, type, mode);
                ASSERT_TRUE(row);
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ((*row)[size_t(i)], base >> i) << kind << type << mode << i;
            }
    EXPECT_EQ(*RecordIpsRow(RecordChannelKind(8), 1, 0), (std::array<WORD, 4>{50, 25, 12, 6}));
    EXPECT_EQ(*RecordIpsRow(RecordChannelKind(4), 0, 0), (std::array<WORD, 4>{30, 15, 7, 3}));
    EXPECT_EQ(RecordChannelKind(0), 2);
    EXPECT_FALSE(RecordIpsRow(0, 2, 0));
    EXPECT_FALSE(RecordIpsRow(0, 0, 3));
    EXPECT_FALSE(RecordIpsRow(3, 0, 0));
}

TEST(RecordQuality, CodesAndEntries) {
    EXPECT_EQ(QualityIndexOf(6), 0);
    EXPECT_EQ(QualityIndexOf(10), 2);
    EXPECT_EQ(QualityIndexOf(16), 3);
    EXPECT_EQ(QualityIndexOf(7), -1);
    EXPECT_EQ(QualityOfIndex(1), 8);
    EXPECT_EQ(QualityOfIndex(4), -1);
}
