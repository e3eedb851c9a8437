/*
 * Turns a locale's short date and time formats into the editor's layout. It finds the order of the
 * d, M and y fields and reads the separators after the first date field and after the hour. Any a
 * or A marker makes the clock 12-hour, and the field list is filled in the order found.
 * SeparatorAfter collects everything between a letter run and the next unquoted letter.
 */
#include "widgets/DateTimeLocale.h"

#include <QLocale>

namespace {

// The characters between the run of `first` letters and the next letter of
// a Qt date or time format, quotes dropped.
QString SeparatorAfter(const QString& format, QChar first) {
    // "dd.MM.yyyy" with 'd' gives ".", and "H'h'mm" with 'H' gives "h", because letters inside
    // quotes are kept and the quotes themselves dropped.
    const int at = static_cast<int>(format.indexOf(first));
    if (at < 0)
        return {};
    int i = at;
    while (i < format.size() && format[i] == first)
        ++i;
    QString separator;
    bool quoted = false;
    for (; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.isLetter())
            break;
        separator += c;
    }
    return separator;
}

} // namespace

DateTimeLocaleFormat ReadDateTimeLocaleFormat(const QLocale& locale, bool includeTime) {
    DateTimeLocaleFormat f;
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    const QString time = locale.timeFormat(QLocale::ShortFormat);

    const auto day = date.indexOf(QLatin1Char('d'));
    const auto month = date.indexOf(QLatin1Char('M'));
    const auto year = date.indexOf(QLatin1Char('y'));
    // Only the first positions are compared: "dd.MM.yyyy" gives '1' and "yyyy-MM-dd" gives '2';
    // anything else, including a missing field, gives '0'.
    if (day >= 0 && month >= 0 && year >= 0 && day < month && month < year)
        f.dateOrder = QLatin1Char('1');
    else if (day >= 0 && month >= 0 && year >= 0 && year < month && month < day)
        f.dateOrder = QLatin1Char('2');
    else
        f.dateOrder = QLatin1Char('0');

    // The separator after the first date field.
    const QChar firstLetter = f.dateOrder == QLatin1Char('1')   ? QLatin1Char('d')
                              : f.dateOrder == QLatin1Char('2') ? QLatin1Char('y')
                                                                : QLatin1Char('M');
    f.dateSeparator = SeparatorAfter(date, firstLetter);
    const QChar hourLetter = time.contains(QLatin1Char('H')) ? QLatin1Char('H') : QLatin1Char('h');
    f.timeSeparator = SeparatorAfter(time, hourLetter);
    f.clock24 = !time.contains(QLatin1Char('a'), Qt::CaseInsensitive);

    int n = 0;
    if (f.dateOrder == QLatin1Char('1')) {
        f.fields[n++] = kFieldDay;
        f.fields[n++] = kFieldMonth;
        f.fields[n++] = kFieldYear;
    } else if (f.dateOrder == QLatin1Char('2')) {
        f.fields[n++] = kFieldYear;
        f.fields[n++] = kFieldMonth;
        f.fields[n++] = kFieldDay;
    } else {
        f.fields[n++] = kFieldMonth;
        f.fields[n++] = kFieldDay;
        f.fields[n++] = kFieldYear;
    }
    // At most three date fields, three time fields and AM/PM are added, which fills all seven
    // slots of fields.
    if (includeTime) {
        f.fields[n++] = kFieldHour;
        f.fields[n++] = kFieldMinute;
        f.fields[n++] = kFieldSecond;
        if (!f.clock24)
            f.fields[n++] = kFieldAmPm;
    }
    f.fieldCount = n;
    f.am = locale.amText().toUpper();
    f.pm = locale.pmText().toUpper();
    // Qt numbers Monday 1 to Sunday 7; modulo 7 turns Sunday into 0 and leaves the other days as
    // they are.
    f.firstDayOfWeek = static_cast<int>(locale.firstDayOfWeek()) % 7;
    return f;
}
