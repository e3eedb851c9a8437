// Reading the DVR's key=value replies: keys on whole-key boundaries, values to
// ";" or the end of the reply.
#include <gtest/gtest.h>

#include "settings/record/KeyValueReply.h"

TEST(KeyValueReply, KeysAreReadOnWholeKeyBoundaries) {
    // The longer keys come first: a first-occurrence search would misread them all.
    const std::string_view reply = "DAYLIGHTSAVING=1;STARTDAYOFWEEK=3;STARTHOUR=2;STARTMONTH=4;"
                                   "STARTMINUTE=7;DAY=21;HOUR=9;MONTH=12;MINUTE=5;";
    struct Case {
        const char* key;
        long expect;
    };
    for (const Case c : {Case{"DAY", 21}, Case{"HOUR", 9}, Case{"MONTH", 12}, Case{"MINUTE", 5},
                         Case{"DAYLIGHTSAVING", 1}, Case{"STARTHOUR", 2}}) {
        long v = -1;
        EXPECT_EQ(ReadItemNumber(reply, c.key, 0, 100, &v), ItemStatus::Ok) << c.key;
        EXPECT_EQ(v, c.expect) << c.key;
    }
    long v = -1;
    EXPECT_EQ(ReadItemNumber(reply, "SECOND", 0, 59, &v), ItemStatus::Missing);
    EXPECT_EQ(ReadItemNumber("STARTHOUR=2;", "HOUR", 0, 23, &v), ItemStatus::Missing);
    EXPECT_EQ(v, -1);
}

TEST(KeyValueReply, ValuesAndTheirFaults) {
    struct Case {
        std::string reply;
        ItemStatus status;
        long value;
    };
    const Case cases[] = {
        {"YEAR=2006", ItemStatus::Ok, 2006},            // last item without ";"
        {"A=1;\r\nYEAR= 2006 ;", ItemStatus::Ok, 2006}, // blanks and a line break
        {"YEAR=;", ItemStatus::Malformed, 0},           // empty
        {"YEAR=20x6;", ItemStatus::Malformed, 0},       // not a number
        {"YEAR=99999999999999;", ItemStatus::Malformed, 0},
        {"YEAR=1800;", ItemStatus::Malformed, 0}, // out of range
        {"YEAR=" + std::string(300, '1') + ";", ItemStatus::Malformed, 0},
        {"YEAR;MONTH=2;", ItemStatus::Missing, 0},
        {"xYEAR=2001;YEAR=2002;", ItemStatus::Ok, 2002},
    };
    for (const Case& c : cases) {
        long v = 0;
        EXPECT_EQ(ReadItemNumber(c.reply, "YEAR", 1900, 2099, &v), c.status) << c.reply;
        EXPECT_EQ(v, c.value) << c.reply;
    }
}
