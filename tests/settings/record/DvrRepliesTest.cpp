// The Date and Record Setting pages' reply tables: every key, the ranges,
// what a missing or broken key leaves.
#include <gtest/gtest.h>

#include "settings/record/DvrDateValues.h"
#include "settings/record/RecordSettingValues.h"

#include <algorithm>

// A reply carrying every key of the Date page: each field it names is written, and no key is
// reported as bad. The checks sample the clock, the format and both daylight-saving bounds.
TEST(DvrDateReply, FullReplyFillsEveryField) {
    DvrDate_Struct d;
    const DvrDateRead r = ParseDvrDateReply(
        "YEAR=2006;MONTH=12;DAY=21;HOUR=9;MINUTE=5;SECOND=0;FORMAT=2;DAYLIGHTSAVING=0;STARTWEEKINDEX=4;"
        "STARTDAYOFWEEK=6;STARTMONTH=11;STARTHOUR=23;STARTMINUTE=59;ENDWEEKINDEX=1;ENDDAYOFWEEK=2;ENDMONTH=3;"
        "ENDHOUR=4;ENDMINUTE=5;ADJUSTHOUR=1;ADJUSTMINUTE=30;",
        d);
    EXPECT_TRUE(r.dateUsable);
    EXPECT_TRUE(r.badKeys.empty());
    EXPECT_EQ(d.iYear, 2006);
    EXPECT_EQ(d.iDay, 21);
    EXPECT_EQ(d.iHour, 9);
    EXPECT_EQ(d.iFormat, 2);
    EXPECT_EQ(d.iStartWeekIndex, 4);
    EXPECT_EQ(d.iStartMonth, 11);
    EXPECT_EQ(d.iStartMinute, 59);
    EXPECT_EQ(d.iEndMonth, 3);
    EXPECT_EQ(d.iAdjustMinute, 30);
}

TEST(DvrDateReply, MissingOrBadKeysKeepTheirFieldsAndAreNamed) {
    DvrDate_Struct d;
    // The preset that a missing ENDMONTH must leave in place.
    d.iEndMonth = 0;
    // The preset differs from the reply's 12, so the check below proves the out-of-range value was
    // written.
    d.iStartMonth = 5;
    const DvrDateRead r =
        ParseDvrDateReply("YEAR=2006;MONTH=12;DAY=21;HOUR=9;MINUTE=5;SECOND=0;FORMAT=9;STARTMONTH=12;", d);
    EXPECT_TRUE(r.dateUsable);
    EXPECT_EQ(d.iEndMonth, 0); // missing: "JAN" stays
    // Out of the page's range: kept as the device has it, so that it goes back unchanged.
    EXPECT_EQ(d.iStartMonth, 12);
    EXPECT_EQ(d.iFormat, 9);
    // has reports whether a key name appears in badKeys.
    auto has = [&](const char* k) {
        return std::find(r.badKeys.begin(), r.badKeys.end(), k) != r.badKeys.end();
    };
    EXPECT_TRUE(has("ENDMONTH"));
    EXPECT_TRUE(has("STARTMONTH"));
    EXPECT_TRUE(has("FORMAT"));
    // YEAR came and was in range, so it is not named.
    EXPECT_FALSE(has("YEAR"));
}

TEST(DvrDateReply, ImpossibleOrPartialDateIsNotUsable) {
    // February 29 of 2007, which is not a leap year; April 31; hour 24; a reply without HOUR; and
    // a reply with no keys at all. Each must refuse the whole date.
    for (const char* reply : {"YEAR=2007;MONTH=2;DAY=29;HOUR=1;MINUTE=1;SECOND=1;",
                              "YEAR=2007;MONTH=4;DAY=31;HOUR=1;MINUTE=1;SECOND=1;",
                              "YEAR=2007;MONTH=4;DAY=3;HOUR=24;MINUTE=1;SECOND=1;",
                              "YEAR=2007;MONTH=4;DAY=3;MINUTE=1;SECOND=1;", "garbage"}) {
        DvrDate_Struct d;
        // A sentinel that any write to the clock fields would change.
        d.iYear = 1999;
        const DvrDateRead r = ParseDvrDateReply(reply, d);
        EXPECT_FALSE(r.dateUsable) << reply;
        EXPECT_FALSE(r.badKeys.empty()) << reply;
        EXPECT_EQ(d.iYear, 1999) << reply; // nothing of a broken clock is taken
    }
    // 2008 is a leap year, so February 29 with all six clock keys is usable.
    DvrDate_Struct leap;
    EXPECT_TRUE(ParseDvrDateReply("YEAR=2008;MONTH=2;DAY=29;HOUR=0;MINUTE=0;SECOND=0;", leap).dateUsable);
}

TEST(RecordSettingReply, KeysAndRanges) {
    RecordSetting_Struct s;
    RecordSettingSupport support;
    // The preset that the refused RECMODE=3 must leave in place.
    s.iRecMode = 1;
    const auto bad =
        ParseRecordSettingReply("MANUALRATETYPE=2;MANUAL=1;MOTIONRATETYPE=3;EVENT=1;TIMERRATETYPE=1;"
                                "TIMER=0;VIDEOTYPE=1;RECMODE=3;OVERWRITE=1;QUALITY=10;RECORDFIX=1;"
                                "SUPPORTMODE=3;",
                                s, support);
    EXPECT_EQ(s.iManual, 1);
    EXPECT_EQ(s.iManualRate, 2);
    EXPECT_EQ(s.iMotionRate, 3);
    EXPECT_EQ(s.iTimerRate, 1);
    EXPECT_EQ(s.iTimer, 0);
    EXPECT_EQ(s.iRecMode, 1); // 3 has no table row: kept
    EXPECT_EQ(s.iQuality, 10);
    // VIDEOTYPE and SUPPORTMODE land in the support struct, not in the settings.
    EXPECT_EQ(support.iVideoType, 1);
    EXPECT_EQ(support.iSupportMode, 3);
    // Only RECMODE, refused by value, and SUPPORTIPSSHARE, absent from the reply, are returned. A
    // missing key is reported here just as a bad one is.
    EXPECT_EQ(bad, (std::vector<std::string>{"RECMODE", "SUPPORTIPSSHARE"}));
}
