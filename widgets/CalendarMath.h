// Month lengths, leap years and weekdays for the calendar and the date-time editor.
#pragma once

#include "platform/WinTypes.h"

// Days in month (1 .. 12) of year; February has 29 in Gregorian leap years.
// 0 for a month outside 1 .. 12.
int DaysInMonth(int month, int year);

// kind 1 (Gregorian): divisible by 400, or by 4 and not by 100; any other
// kind: divisible by 4.
BYTE IsLeapYear(int year, int kind);

// 0 (Sunday) .. 6 (Saturday); kind 1 Gregorian, any other kind Julian.
int DayOfWeek(int day, int month, int year, int kind);
