// The date and time layout of a locale: field order, separators, clock style,
// designators and the first day of the week.
#pragma once

#include <QString>

#include <array>

class QLocale;

// Field kinds of the date-time editor.
enum DateTimeFieldKind : int {
    kFieldNone = 0,
    kFieldDay = 1,
    kFieldMonth = 2,
    kFieldYear = 3,
    kFieldHour = 4,
    kFieldMinute = 5,
    kFieldSecond = 6,
    kFieldAmPm = 7,
};

struct DateTimeLocaleFormat {
    QString dateSeparator;
    QString timeSeparator;
    // First character of the short-date order: '1' day month year, '2' year
    // month day, '0' month day year.
    QChar dateOrder = QLatin1Char('0');
    bool clock24 = true;
    std::array<int, 7> fields{};
    int fieldCount = 0;
    QString am; // upper-cased
    QString pm;
    int firstDayOfWeek = 0; // 0 Sunday .. 6 Saturday
};

// Reads the layout from the locale's short date and time formats.
DateTimeLocaleFormat ReadDateTimeLocaleFormat(const QLocale& locale, bool includeTime);
