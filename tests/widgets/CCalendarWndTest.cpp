/*
 * Tests the calendar popup against a live date editor: day columns that follow the locale, month
 * and year navigation that clamps the day, the Today button, and picking days with the mouse. Each
 * fixture builds an editor, sets its value, and then creates the popup with that editor as owner,
 * because CreatePopup refuses a null owner.
 */
#include "widgets/DateTimeWidgetsTestApp.h"

#include "widgets/CCalendarWnd.h"
#include "widgets/CDateTimeEditor.h"
#include "widgets/CalendarMath.h"

#include <QDate>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace datetimetest;

namespace {

// An editor owning a calendar popup that shows date.
struct CalendarFixture {
    explicit CalendarFixture(const CDateTimeValue& date, const char* locale = "en_US") {
        EnsureApplication();
        editor = std::make_unique<CDateTimeEditor>(TRUE, nullptr);
        editor->setLocale(QLocale(QString::fromLatin1(locale)));
        editor->SetDateValue(date.DayCount());
        editor->show();
        calendar = std::make_unique<CCalendarWnd>();
        // GetDate returns a writable reference, and that is how the popup's date is preset before
        // CreatePopup.
        calendar->GetDate() = date;
        EXPECT_TRUE(calendar->CreatePopup(CCalendarWnd::WS_VISIBLE, 0, 0, editor.get()));
    }
    std::unique_ptr<CDateTimeEditor> editor;
    std::unique_ptr<CCalendarWnd> calendar;
};

} // namespace

TEST(CalendarWndTest, NeedsAnOwner) {
    EnsureApplication();
    CCalendarWnd calendar;
    EXPECT_FALSE(calendar.CreatePopup(CCalendarWnd::WS_VISIBLE, 0, 0, nullptr));
    EXPECT_STREQ(calendar.metaObject()->className(), "CCalendarWnd");
}

TEST(CalendarWndTest, PopupLayoutAndDayColumns) {
    CalendarFixture f(CDateTimeValue(2006, 4, 12, 10, 30, 0));
    EXPECT_EQ(f.calendar->size(), QSize(200, 180));
    EXPECT_EQ(f.calendar->DaysInMonthShown(), 30);
    EXPECT_EQ(f.calendar->FirstDayOfWeek(), 0); // Sunday in the US
    EXPECT_EQ(f.calendar->DayNames()[0], QStringLiteral("Sun"));
    EXPECT_EQ(f.calendar->DayNames()[6], QStringLiteral("Sat"));
    // 1 April 2006 was a Saturday: column 6 under "Sat".
    EXPECT_EQ(f.calendar->FirstDayColumn(), 6);
    const auto& days = f.calendar->Days();
    // With Sunday in column 0 and the 1st a Saturday, day d sits at index 6 + d - 1, so day 12 is
    // at 17 and day 30 at 35. nState 2 marks cells outside the month, 0 the selected day, and 1
    // other days of the month.
    EXPECT_EQ(days[5].nState, 2);
    EXPECT_EQ(days[6].nDay, 1);
    EXPECT_EQ(days[6 + 11].nDay, 12);
    EXPECT_EQ(days[6 + 11].nState, 0);
    EXPECT_EQ(days[6 + 29].nDay, 30);
    EXPECT_EQ(days[6 + 30].nState, 2);
    ASSERT_NE(f.calendar->Button(CCalendarWnd::ID_TODAY), nullptr);
    EXPECT_EQ(f.calendar->Button(CCalendarWnd::ID_TODAY)->text(), QStringLiteral("D"));
    EXPECT_EQ(f.calendar->Button(CCalendarWnd::ID_NEXT_YEAR)->geometry(), QRect(180, 5, 15, 15));
    // The frame interior shows the background colour (black); cells and the
    // header band the button face.
    const QImage shot = f.calendar->grab().toImage();
    const QColor face = f.calendar->palette().color(QPalette::Button);
    EXPECT_EQ(shot.pixelColor(3, 170), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(11, 48), face);
    EXPECT_EQ(shot.pixelColor(60, 21), face);

    // A Monday-first locale puts Monday under the first column.
    CalendarFixture german(CDateTimeValue(2006, 4, 12, 10, 30, 0), "de_DE");
    EXPECT_EQ(german.calendar->FirstDayOfWeek(), 1);
    // A Monday week start shifts every column left by one, so Saturday the 1st moves from column 6
    // to 5. DayNames()[5] is then QLocale's short name for day 6, which is Saturday in its
    // Monday-is-1 numbering.
    EXPECT_EQ(german.calendar->FirstDayColumn(), 5);
    EXPECT_EQ(german.calendar->DayNames()[5],
              QLocale(QStringLiteral("de_DE")).dayName(6, QLocale::ShortFormat));
}

TEST(CalendarWndTest, NavigationKeepsTheDayInsideTheMonth) {
    CalendarFixture f(CDateTimeValue(2006, 1, 31, 14, 45, 33));
    // January 31 plus a month has no 31st, so the day is clamped to 28. Hour and minute stay, but
    // the seconds drop to 0.
    f.calendar->OnNextMonth();
    EXPECT_EQ(f.calendar->GetDate(), CDateTimeValue(2006, 2, 28, 14, 45, 0));
    EXPECT_EQ(f.calendar->DaysInMonthShown(), 28);
    // Every change reaches the owner.
    EXPECT_EQ(f.editor->Date(), f.calendar->GetDate());

    CalendarFixture leap(CDateTimeValue(2004, 1, 31, 8, 5, 0));
    leap.calendar->OnNextMonth();
    EXPECT_EQ(leap.calendar->GetDate(), CDateTimeValue(2004, 2, 29, 8, 5, 0));
    // Year steps clamp the same way, and the clamp is not undone: 29 Feb 2004 becomes 28 Feb 2005,
    // and stepping back a year stays on the 28th.
    leap.calendar->OnNextYear();
    EXPECT_EQ(leap.calendar->GetDate(), CDateTimeValue(2005, 2, 28, 8, 5, 0));
    leap.calendar->OnPrevYear();
    EXPECT_EQ(leap.calendar->GetDate(), CDateTimeValue(2004, 2, 28, 8, 5, 0));

    CalendarFixture january(CDateTimeValue(2006, 1, 15, 9, 0, 0));
    // Month stepping carries into the year in both directions.
    january.calendar->OnPrevMonth();
    EXPECT_EQ(january.calendar->GetDate(), CDateTimeValue(2005, 12, 15, 9, 0, 0));
    CalendarFixture december(CDateTimeValue(2006, 12, 15, 9, 0, 0));
    december.calendar->OnNextMonth();
    EXPECT_EQ(december.calendar->GetDate(), CDateTimeValue(2007, 1, 15, 9, 0, 0));
}

TEST(CalendarWndTest, TodayButton) {
    const QDate today = QDate::currentDate();
    CalendarFixture f(CDateTimeValue(2001, 3, 3, 7, 8, 9));
    f.calendar->Button(CCalendarWnd::ID_TODAY)->click();
    // Today keeps the hour and minute but zeroes the seconds, the same as navigation does.
    EXPECT_EQ(f.calendar->GetDate(), CDateTimeValue(today.year(), today.month(), today.day(), 7, 8, 0));

    // Already today at the same hour and minute with seconds 0: nothing changes.
    const CDateTimeValue same(today.year(), today.month(), today.day(), 7, 8, 0);
    CalendarFixture g(same);
    // The editor is moved away from the popup's date so that a notification would show up. OnToday
    // finds nothing to change and does not touch it.
    g.editor->SetDateValue(CDateTimeValue(2001, 1, 1, 0, 0, 0).DayCount());
    g.calendar->OnToday();
    EXPECT_EQ(g.calendar->GetDate(), same);
    EXPECT_EQ(g.editor->Date(), CDateTimeValue(2001, 1, 1, 0, 0, 0)); // not notified
}

TEST(CalendarWndTest, PickingADayGivesMidnightAndMissesKeepTheSelection) {
    CalendarFixture f(CDateTimeValue(2006, 4, 12, 10, 30, 20));
    // A click on an empty cell, on the header or between weeks keeps day 12.
    for (QPoint miss : {QPoint(20, 55), QPoint(100, 10), QPoint(5, 100)}) {
        Press(f.calendar.get(), miss);
        EXPECT_EQ(f.calendar->Days()[6 + 11].nState, 0);
        EXPECT_EQ(f.calendar->GetDate(), CDateTimeValue(2006, 4, 12, 10, 30, 20));
    }
    // DayCellCentre gives (-1,-1) for a day that is not on screen, so the press is guarded.
    const QPoint day20 = f.calendar->DayCellCentre(20);
    ASSERT_NE(day20, QPoint(-1, -1));
    Press(f.calendar.get(), day20);
    // Picking a day stores midnight, unlike navigation, which keeps hour and minute. The old
    // selection at index 17 drops to state 1 and the new one at index 25 becomes 0.
    EXPECT_EQ(f.calendar->GetDate(), CDateTimeValue(2006, 4, 20, 0, 0, 0));
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2006, 4, 20, 0, 0, 0));
    EXPECT_EQ(f.calendar->Days()[6 + 19].nState, 0);
    EXPECT_EQ(f.calendar->Days()[6 + 11].nState, 1);
}
