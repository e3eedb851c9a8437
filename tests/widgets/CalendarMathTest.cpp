/*
 * Checks the calendar arithmetic, CDateTimeValue and the locale-derived date/time layout against
 * tables of known answers. Weekdays come back as 0 for Sunday up to 6 for Saturday, and the last
 * argument chooses Gregorian (1) or Julian (0) reckoning. CDateTimeValue is tested as a day count
 * from 30 December 1899, with the time of day as the fraction. ReadDateTimeLocaleFormat is checked
 * field by field for five locales.
 */
#include "widgets/CalendarMath.h"
#include "widgets/CDateTimeValue.h"
#include "widgets/DateTimeLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(CalendarMathTest, DaysInMonth) {
    const struct {
        int month, year, days;
    } cases[] = {{1, 2006, 31}, {2, 2000, 29}, {2, 1900, 28},  {2, 2004, 29},  {2, 2006, 28}, {4, 2006, 30},
                 {6, 2006, 30}, {9, 2006, 30}, {11, 2006, 30}, {12, 2006, 31}, {0, 2006, 0},  {13, 2006, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(CalendarMathTest, LeapYearsByKind) {
    EXPECT_EQ(IsLeapYear(2000, 1), 1);
    // 1900 is divisible by 100 but not 400, so it is not a Gregorian leap year; under Julian rules
    // every fourth year is, so 1900 is.
    EXPECT_EQ(IsLeapYear(1900, 1), 0);
    EXPECT_EQ(IsLeapYear(2004, 1), 1);
    EXPECT_EQ(IsLeapYear(2006, 1), 0);
    EXPECT_EQ(IsLeapYear(1900, 0), 1); // Julian
    EXPECT_EQ(IsLeapYear(1901, 0), 0);
}

TEST(CalendarMathTest, DayOfWeek) {
    const struct {
        // The two 1582 rows are consecutive days across the calendar switch: Julian 4 October, a
        // Thursday, is followed by Gregorian 15 October, a Friday.
        int day, month, year, kind, weekday;
    } cases[] = {
        {1, 1, 2000, 1, 6},   // Saturday
        {29, 2, 2000, 1, 2},  // Tuesday
        {1, 1, 1900, 1, 1},   // Monday
        {14, 12, 2026, 1, 1}, // Monday
        {31, 12, 2099, 1, 4}, // Thursday
        {1, 3, 2004, 1, 1},   // Monday
        {4, 10, 1582, 0, 4},  // Thursday, the last Julian day
        {15, 10, 1582, 1, 5}, // Friday, the first Gregorian day
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayOfWeek(c.day, c.month, c.year, c.kind), c.weekday)
            << c.day << "." << c.month << "." << c.year;
}

TEST(DateTimeValueTest, DayCountsAndParts) {
    EXPECT_EQ(CDateTimeValue(1899, 12, 30, 0, 0, 0).DayCount(), 0.0);
    EXPECT_EQ(CDateTimeValue(2000, 1, 1, 0, 0, 0).DayCount(), 36526.0);
    // 18:00 is three quarters of a day, so 1 January 2000 at 18:00 is 36526 + 0.75.
    EXPECT_EQ(CDateTimeValue(2000, 1, 1, 18, 0, 0).DayCount(), 36526.75);
    // Before the epoch the fraction also counts away from zero: the day before is -1, and 06:00
    // adds 0.25 to give -1.25 rather than -0.75.
    EXPECT_EQ(CDateTimeValue(1899, 12, 29, 6, 0, 0).DayCount(), -1.25);

    const CDateTimeValue v(2006, 4, 30, 15, 20, 10);
    EXPECT_EQ(v.GetYear(), 2006);
    EXPECT_EQ(v.GetMonth(), 4);
    EXPECT_EQ(v.GetDay(), 30);
    EXPECT_EQ(v.GetHour(), 15);
    EXPECT_EQ(v.GetMinute(), 20);
    EXPECT_EQ(v.GetSecond(), 10);
    EXPECT_EQ(v.GetDayOfWeek(), 0); // Sunday
    // Building a value from its own day count must give back an equal value.
    EXPECT_EQ(CDateTimeValue(v.DayCount()), v);

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(v.Format("%d %B %Y %H:%M:%S %I %p %a", english),
              QStringLiteral("30 April 2006 15:20:10 03 PM Sun"));
    EXPECT_EQ(CDateTimeValue(2006, 4, 30, 0, 5, 0).Format("%I", english), QStringLiteral("12"));
}

TEST(DateTimeValueTest, ImpossibleDatesAreInvalid) {
    EXPECT_FALSE(CDateTimeValue(2006, 2, 29, 0, 0, 0).IsValid());
    EXPECT_FALSE(CDateTimeValue(2006, 4, 31, 0, 0, 0).IsValid());
    EXPECT_FALSE(CDateTimeValue(2006, 4, 0, 0, 0, 0).IsValid());
    EXPECT_FALSE(CDateTimeValue(2006, 13, 1, 0, 0, 0).IsValid());
    EXPECT_FALSE(CDateTimeValue(2006, 4, 1, 24, 0, 0).IsValid());
    EXPECT_FALSE(CDateTimeValue(2006, 4, 1, 0, 60, 0).IsValid());
    // A two-digit year such as 99 is rejected.
    EXPECT_FALSE(CDateTimeValue(99, 1, 1, 0, 0, 0).IsValid());
    EXPECT_TRUE(CDateTimeValue(2004, 2, 29, 23, 59, 59).IsValid());
    // A day count of a billion is out of range and gives an invalid value.
    EXPECT_FALSE(CDateTimeValue(1e9).IsValid());
    // Equal only when status and day count are.
    EXPECT_NE(CDateTimeValue(2006, 2, 29, 0, 0, 0), CDateTimeValue(0.0));
}

TEST(DateTimeLocaleTest, FieldOrderAndClockFromLocale) {
    const struct {
        const char* locale;
        bool includeTime;
        std::vector<int> fields;
        bool clock24;
        const char* dateSeparator;
        const char* timeSeparator;
        int firstDay;
    } cases[] = {
        {"en_US", true, {2, 1, 3, 4, 5, 6, 7}, false, "/", ":", 0},
        {"en_AU", true, {1, 2, 3, 4, 5, 6, 7}, false, "/", ":", 1},
        {"de_DE", true, {1, 2, 3, 4, 5, 6}, true, ".", ":", 1},
        {"sv_SE", false, {3, 2, 1}, true, "-", ":", 1},
        {"ko_KR", true, {3, 2, 1, 4, 5, 6, 7}, false, ". ", ":", 0},
    };
    for (const auto& c : cases) {
        const DateTimeLocaleFormat f =
            ReadDateTimeLocaleFormat(QLocale(QString::fromLatin1(c.locale)), c.includeTime);
        // Fatal, so a wrong count ends the test before fields[i] is read past what was filled.
        ASSERT_EQ(f.fieldCount, static_cast<int>(c.fields.size())) << c.locale;
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(f.fields[i], c.fields[i]) << c.locale << " field " << i;
        EXPECT_EQ(f.clock24, c.clock24) << c.locale;
        EXPECT_EQ(f.dateSeparator, QString::fromUtf8(c.dateSeparator)) << c.locale;
        EXPECT_EQ(f.timeSeparator, QString::fromUtf8(c.timeSeparator)) << c.locale;
        EXPECT_EQ(f.firstDayOfWeek, c.firstDay) << c.locale;
    }
    const DateTimeLocaleFormat au = ReadDateTimeLocaleFormat(QLocale(QStringLiteral("en_AU")), true);
    EXPECT_EQ(au.am, QStringLiteral("AM"));
    EXPECT_EQ(au.pm, QStringLiteral("PM"));
}
