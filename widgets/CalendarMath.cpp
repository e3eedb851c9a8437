/*
 * Pure calendar arithmetic with no state: month lengths under the Gregorian leap rule, and a
 * weekday formula that counts January and February as months 11 and 12 of the previous year.
 */
#include "widgets/CalendarMath.h"

#include <array>
#include <cstddef>

namespace {
constexpr std::array<int, 12> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int Modulo7(int value) {
    // The C++ remainder keeps the sign of the dividend, so -3 % 7 gives -3; adding 7 turns it into
    // 4.
    const int r = value % 7;
    return r < 0 ? r + 7 : r;
}
} // namespace

int DaysInMonth(int month, int year) {
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear(year, 1))
        return 29;
    return kMonthLengths[static_cast<size_t>(month - 1)];
}

BYTE IsLeapYear(int year, int kind) {
    if (kind == 1)
        return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 1 : 0;
    return year % 4 == 0 ? 1 : 0;
}

int DayOfWeek(int day, int month, int year, int kind) {
    const int a = (14 - month) / 12;
    const int y = year - a;
    const int m = month + 12 * a - 2;
    if (kind == 1)
        return Modulo7(day + y + y / 4 - y / 100 + y / 400 + 31 * m / 12);
    return Modulo7(5 + day + y + y / 4 + 31 * m / 12);
}
