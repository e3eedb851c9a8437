#include "settings/record/DvrDateValues.h"

#include "settings/record/KeyValueReply.h"

bool IsValidCalendarDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

DvrDateRead ParseDvrDateReply(std::string_view reply, DvrDate_Struct& d) {
    DvrDateRead r;
    // The clock is taken whole or not at all, so a partial reply never mixes
    // with what the page held.
    DvrDate_Struct clock = d;
    ReadReplyItems<int>(reply,
                        {{"YEAR", 1900, 2099, &clock.iYear},
                         {"MONTH", 1, 12, &clock.iMonth},
                         {"DAY", 1, 31, &clock.iDay},
                         {"HOUR", 0, 23, &clock.iHour},
                         {"MINUTE", 0, 59, &clock.iMinute},
                         {"SECOND", 0, 59, &clock.iSecond}},
                        r.badKeys);
    r.dateUsable = r.badKeys.empty() && IsValidCalendarDate(clock.iYear, clock.iMonth, clock.iDay);
    if (r.dateUsable) {
        d.iYear = clock.iYear;
        d.iMonth = clock.iMonth;
        d.iDay = clock.iDay;
        d.iHour = clock.iHour;
        d.iMinute = clock.iMinute;
        d.iSecond = clock.iSecond;
    } else if (r.badKeys.empty()) {
        r.badKeys.push_back("DAY"); // a day its month does not have
    }
    // The format and the daylight rule are device bytes. A value the page
    // cannot show is still taken as the device holds it (and named), so that
    // the page shows no choice for it and sends it back unchanged.
    struct ByteItem {
        const char* key;
        int hi; // the page's own range is 0..hi
        int* field;
    };
    const ByteItem bytes[] = {{"FORMAT", 2, &d.iFormat},
                              {"DAYLIGHTSAVING", 255, &d.iDaylightSaving},
                              {"STARTWEEKINDEX", 4, &d.iStartWeekIndex},
                              {"STARTDAYOFWEEK", 6, &d.iStartDayOfWeek},
                              {"STARTMONTH", 11, &d.iStartMonth},
                              {"STARTHOUR", 23, &d.iStartHour},
                              {"STARTMINUTE", 59, &d.iStartMinute},
                              {"ENDWEEKINDEX", 4, &d.iEndWeekIndex},
                              {"ENDDAYOFWEEK", 6, &d.iEndDayOfWeek},
                              {"ENDMONTH", 11, &d.iEndMonth},
                              {"ENDHOUR", 23, &d.iEndHour},
                              {"ENDMINUTE", 59, &d.iEndMinute},
                              {"ADJUSTHOUR", 23, &d.iAdjustHour},
                              {"ADJUSTMINUTE", 59, &d.iAdjustMinute}};
    for (const ByteItem& item : bytes) {
        long v = 0;
        if (ReadItemNumber(reply, item.key, 0, 255, &v) != ItemStatus::Ok) {
            r.badKeys.push_back(item.key);
            continue;
        }
        *item.field = int(v);
        if (v > item.hi)
            r.badKeys.push_back(item.key);
    }
    return r;
}
