/*
 * Stores a moment as a day count from 30 December 1899, with the time of day as its fraction, plus
 * a valid or invalid status. The constructors range-check and encode the value. Split decodes the
 * count back into calendar parts through Qt's Julian day numbers. Every getter and Format go
 * through Split, so each call decodes again, and an invalid value yields zeros or an empty string.
 * For days before the base day the fraction counts away from zero: -1.25 is 29 December 1899,
 * 06:00, and both the encoder and Split read the fraction's magnitude as the time.
 */
#include "widgets/CDateTimeValue.h"

#include "widgets/CalendarMath.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;

qint64 BaseJulianDay() {
    // Julian day number of the zero day; day counts are offsets from it, so 31 December 1899 is 1.
    return QDate(1899, 12, 30).toJulianDay();
}

} // namespace

// The given count is kept even when out of range, so two invalid values compare equal only when
// their counts also match.
CDateTimeValue::CDateTimeValue(double dayCount) : m_dt(dayCount), m_status(valid) {
    // The range of years 100 .. 9999.
    if (!std::isfinite(dayCount) || dayCount < -657435.0 || dayCount >= 2958466.0)
        m_status = invalid;
}

CDateTimeValue::CDateTimeValue(int year, int month, int day, int hour, int minute, int second) {
    // Any out-of-range part makes the value invalid with count 0.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_status = invalid;
        m_dt = 0.0;
        return;
    }
    const double days = static_cast<double>(QDate(year, month, day).toJulianDay() - BaseJulianDay());
    // Seconds of the day as a fraction: 06:00 is 21600 / 86400 = 0.25.
    const double fraction = (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Before the base day the time of day counts away from zero.
    m_dt = days >= 0 ? days + fraction : days - fraction;
    m_status = valid;
}

CDateTimeValue CDateTimeValue::GetCurrentTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Only whole seconds of the local clock are passed on; milliseconds are dropped.
    return CDateTimeValue(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

CDateTimeValue::Parts CDateTimeValue::Split() const {
    Parts p;
    if (m_status != valid)
        return p;
    // Example: -1.25 gives whole -1 and seconds round(0.25 * 86400) = 21600, which is 29 December
    // 1899, 06:00.
    const double whole = std::trunc(m_dt);
    long long seconds = std::llround(std::fabs(m_dt - whole) * kSecondsPerDay);
    long long days = static_cast<long long>(whole);
    // E.g. 1.9999999 rounds to 86400 seconds, which becomes 00:00:00 on day 2; a negative count
    // steps one more day away from zero.
    if (seconds >= 86400) { // rounding reached midnight
        seconds -= 86400;
        days += m_dt >= 0 ? 1 : -1;
    }
    const QDate date = QDate::fromJulianDay(BaseJulianDay() + days);
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    // Qt numbers Monday 1 to Sunday 7; modulo 7 turns Sunday into 0 and leaves Monday to Saturday
    // as 1 to 6.
    p.dayOfWeek = date.dayOfWeek() % 7;
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

// Each getter decodes the whole value again and returns 0 for an invalid value.
int CDateTimeValue::GetYear() const {
    return Split().year;
}
int CDateTimeValue::GetMonth() const {
    return Split().month;
}
int CDateTimeValue::GetDay() const {
    return Split().day;
}
int CDateTimeValue::GetHour() const {
    return Split().hour;
}
int CDateTimeValue::GetMinute() const {
    return Split().minute;
}
int CDateTimeValue::GetSecond() const {
    return Split().second;
}
int CDateTimeValue::GetDayOfWeek() const {
    return Split().dayOfWeek;
}

// Walks the format once: a '%' followed by a known code becomes the field, '%%' becomes one '%',
// an unknown code is copied as both characters, and a '%' ending the string stays literal. An
// invalid value or a null format gives an empty string.
QString CDateTimeValue::Format(const char* format, const QLocale& locale) const {
    QString out;
    if (m_status != valid || format == nullptr)
        return out;
    const Parts p = Split();
    // Zero-pads to two digits: 7 becomes "07"; longer numbers are not cut.
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c != '%' || c[1] == '\0') {
            out += QLatin1Char(*c);
            continue;
        }
        ++c;
        switch (*c) {
        case 'd':
            out += two(p.day);
            break;
        case 'm':
            out += two(p.month);
            break;
        case 'B':
            out += locale.monthName(p.month, QLocale::LongFormat);
            break;
        case 'Y':
            // The year is not padded, so year 100 prints as 100.
            out += QString::number(p.year);
            break;
        case 'H':
            out += two(p.hour);
            break;
        case 'I':
            // 12-hour clock: hour 0 shows 12, 13 shows 01, 12 shows 12.
            out += two(p.hour % 12 == 0 ? 12 : p.hour % 12);
            break;
        case 'M':
            out += two(p.minute);
            break;
        case 'S':
            out += two(p.second);
            break;
        case 'p':
            out += p.hour < 12 ? locale.amText() : locale.pmText();
            break;
        case 'a':
            // Maps Sunday's 0 back to Qt's 7 for the locale's day name.
            out += locale.dayName(p.dayOfWeek == 0 ? 7 : p.dayOfWeek, QLocale::ShortFormat);
            break;
        case '%':
            out += QLatin1Char('%');
            break;
        default:
            out += QLatin1Char('%');
            out += QLatin1Char(*c);
            break;
        }
    }
    return out;
}
