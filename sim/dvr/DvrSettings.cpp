/*
 * Keeps the DVR's clock, date settings and record settings behind one mutex, and formats the
 * key=value reply bodies. The clock holds no running time: it remembers the date last set and the
 * steady-clock instant it was set. Now adds the elapsed whole seconds by converting to seconds
 * since 1970 and back. Reset starts the clock at the host's local time and restores the default
 * settings. The getters return copies, which callers edit and store with the matching setter.
 */
#include "sim/dvr/DvrSettings.h"

#include <ctime>

namespace sim {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
    // Shifts the year to start in March so the leap day falls last; an era is 400 years of 146097
    // days. For example, 1970-01-01 gives 0 and 1970-01-02 gives 1.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

DvrDateTime CivilFromSeconds(long long s) {
    // Division truncates toward zero, so negative seconds leave a negative rest. It is moved into
    // 0..86399 and the day stepped back: -1 becomes day -1 at 23:59:59.
    long long days = s / 86400;
    long long rest = s % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Adding 719468 moves the day count from 1970-01-01 to 0000-03-01, the start point of the era
    // arithmetic.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    DvrDateTime t;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    // In the March-based year, January and February belong to the following civil year, hence the
    // extra year for months 1 and 2.
    t.year = int(yoe + era * 400 + (t.month <= 2));
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

long long SecondsOf(const DvrDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// The host's local time, taken once as the clock's start.
DvrDateTime HostLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values.
    return DvrDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Each item is written as KEY=value; and the last item also ends with a semicolon.
void Item(std::string& out, const char* key, int value) {
    out += key;
    out += '=';
    out += std::to_string(value);
    out += ';';
}

} // namespace

bool IsValidDvrDateTime(const DvrDateTime& t) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The year range 1970..2099 matches the one the set handler accepts. The leap rule is
    // Gregorian, so 2000 has February 29.
    if (t.year < 1970 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1)
        return false;
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    const int days = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
    return t.day <= days && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}

int DayOfWeek(int year, int month, int day) {
    const long long d = DaysFromCivil(year, month, day); // 1970-01-01 was a Thursday
    // Adding 7 keeps a negative remainder in range, and adding 4 is needed because day 0 was a
    // Thursday. For example, 1970-01-04 has d = 3, giving (3 + 7 + 4) % 7 = 0, a Sunday.
    return int(((d % 7) + 7 + 4) % 7);
}

DvrSettings::DvrSettings(int videoType) {
    Reset(videoType);
}

void DvrSettings::Reset(int videoType) {
    std::lock_guard lock(m_lock);
    m_setTo = HostLocalTime();
    m_setAt = std::chrono::steady_clock::now();
    m_date = DvrDateSettings{};
    m_record = DvrRecordSettings{};
    // Any nonzero videoType is stored as 1.
    m_record.videoType = videoType ? 1 : 0;
}

DvrDateTime DvrSettings::Now() {
    std::lock_guard lock(m_lock);
    // steady_clock is used, so changes to the host clock do not move the simulated one.
    // duration_cast drops fractions, so Now advances in whole seconds.
    const auto ran =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_setAt);
    return CivilFromSeconds(SecondsOf(m_setTo) + ran.count());
}

void DvrSettings::SetClock(const DvrDateTime& t) {
    std::lock_guard lock(m_lock);
    m_setTo = t;
    m_setAt = std::chrono::steady_clock::now();
}

DvrDateSettings DvrSettings::Date() {
    std::lock_guard lock(m_lock);
    return m_date;
}

void DvrSettings::SetDate(const DvrDateSettings& d) {
    std::lock_guard lock(m_lock);
    m_date = d;
}

DvrRecordSettings DvrSettings::Record() {
    std::lock_guard lock(m_lock);
    return m_record;
}

void DvrSettings::SetRecord(const DvrRecordSettings& r) {
    std::lock_guard lock(m_lock);
    m_record = r;
}

std::string DvrDateReply(const DvrDateTime& now, const DvrDateSettings& d) {
    std::string out;
    Item(out, "YEAR", now.year);
    Item(out, "MONTH", now.month);
    Item(out, "DAY", now.day);
    Item(out, "HOUR", now.hour);
    Item(out, "MINUTE", now.minute);
    Item(out, "SECOND", now.second);
    Item(out, "FORMAT", d.format);
    Item(out, "DAYLIGHTSAVING", d.daylightSaving);
    Item(out, "STARTWEEKINDEX", d.rule.startWeekIndex);
    Item(out, "STARTDAYOFWEEK", d.rule.startDayOfWeek);
    Item(out, "STARTMONTH", d.rule.startMonth);
    Item(out, "STARTHOUR", d.rule.startHour);
    Item(out, "STARTMINUTE", d.rule.startMinute);
    Item(out, "ENDWEEKINDEX", d.rule.endWeekIndex);
    Item(out, "ENDDAYOFWEEK", d.rule.endDayOfWeek);
    Item(out, "ENDMONTH", d.rule.endMonth);
    Item(out, "ENDHOUR", d.rule.endHour);
    Item(out, "ENDMINUTE", d.rule.endMinute);
    Item(out, "ADJUSTHOUR", d.rule.adjustHour);
    Item(out, "ADJUSTMINUTE", d.rule.adjustMinute);
    return out;
}

std::string RecordSettingReply(const DvrRecordSettings& r) {
    std::string out;
    Item(out, "MANUAL", r.manual);
    Item(out, "EVENT", r.event);
    Item(out, "TIMER", r.timer);
    Item(out, "VIDEOTYPE", r.videoType);
    Item(out, "RECMODE", r.recMode);
    Item(out, "MANUALRATETYPE", r.manualRateType);
    Item(out, "MOTIONRATETYPE", r.motionRateType);
    Item(out, "TIMERRATETYPE", r.timerRateType);
    Item(out, "OVERWRITE", r.overwrite);
    Item(out, "QUALITY", r.quality);
    Item(out, "RECORDFIX", r.recordFix);
    Item(out, "SUPPORTMODE", r.supportMode);
    Item(out, "SUPPORTIPSSHARE", r.supportIpsShare);
    return out;
}

} // namespace sim
