// The Alarm page's duration lists, method boxes and video source bits.
#include <gtest/gtest.h>

#include "settings/alarm/AlarmChoices.h"

TEST(AlarmDurations, ListsByModelAndUnlistedValues) {
    EXPECT_EQ(AlarmDurationListOf("K32R"), AlarmDurationList::Server);
    EXPECT_EQ(AlarmDurationListOf("K75S"), AlarmDurationList::Server);
    EXPECT_EQ(AlarmDurationListOf("K40T"), AlarmDurationList::Server);
    EXPECT_EQ(AlarmDurationListOf("K83R"), AlarmDurationList::Dvr);
    // A model the lists do not know gets no list.
    EXPECT_EQ(AlarmDurationListOf("X123"), AlarmDurationList::None);
    struct Case {
        AlarmDurationList list;
        WORD seconds;
        int index;
        const char* text;
    };
    // Values that are not listed fall back to the first entry: 45 seconds on the Server list gives
    // index 0, and 3 seconds on the Dvr list gives index 0.
    for (const Case c : {Case{AlarmDurationList::Server, 0xFFFF, 5, "AUTO"},
                         Case{AlarmDurationList::Server, 1800, 4, "30     MIN"},
                         Case{AlarmDurationList::Server, 45, 0, "3      SEC"},
                         Case{AlarmDurationList::Dvr, 40, 3, "40     SEC"},
                         Case{AlarmDurationList::Dvr, 3, 0, "5      SEC"}}) {
        const int i = AlarmDurationIndex(c.list, c.seconds);
        EXPECT_EQ(i, c.index) << c.seconds;
        // The text is read through the returned index, so each case's index must be a valid
        // position in the list.
        EXPECT_STREQ(AlarmDurations(c.list)[size_t(i)].text, c.text);
    }
    EXPECT_EQ(AlarmDurationIndex(AlarmDurationList::None, 5), -1);
    // Index 0 of the Dvr list is 5 seconds.
    EXPECT_EQ(AlarmDurationSeconds(AlarmDurationList::Dvr, 0), 5);
    EXPECT_EQ(AlarmDurationSeconds(AlarmDurationList::Server, 3), 60);
    // An index past the end, or a negative one on the Dvr list, gives that list's first entry.
    EXPECT_EQ(AlarmDurationSeconds(AlarmDurationList::Server, 9), 3);
    EXPECT_EQ(AlarmDurationSeconds(AlarmDurationList::Dvr, -1), 5);
}

TEST(AlarmMethod, BoxesKeepOneMethodOn) {
    // method before, click Email, click FTP
    const int table[4][3] = {{0, 1, 2}, {1, 1, 3}, {2, 3, 2}, {3, 2, 1}};
    for (const auto& row : table) {
        EXPECT_EQ(ClickAlarmMethod(BYTE(row[0]), true), row[1]) << row[0];
        EXPECT_EQ(ClickAlarmMethod(BYTE(row[0]), false), row[2]) << row[0];
    }
}

TEST(AlarmVideoSource, InputsMoveBetweenChannels) {
    // Input n is bit 1<<n. Input 2 clears 4 from 5, leaving 1. Input 1 adds 2, giving 7.
    EXPECT_EQ(SetAlarmVideoSource(0x05, 2, false), 0x01);
    EXPECT_EQ(SetAlarmVideoSource(0x05, 1, true), 0x07);
    // Input 4 leaves the mask unchanged.
    EXPECT_EQ(SetAlarmVideoSource(0x05, 4, true), 0x05);
}
