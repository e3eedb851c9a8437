/*
 * Drives the date-time editor field by field with clicks and keystrokes and checks the stored
 * value after each step. The tests cover field order by locale, digit entry with a waiting first
 * digit and an automatic move to the next field, stepping with arrows and the spin control, month
 * letters, the AM/PM field, refused values, and the calendar popup opened from the dropdown
 * button. Each fixture puts the editor in a shown 400x100 window and gives it focus, so key events
 * reach it.
 */
#include "widgets/DateTimeWidgetsTestApp.h"

#include "widgets/CCalendarWnd.h"
#include "widgets/CDateTimeEditor.h"
#include "widgets/CIconButton.h"
#include "widgets/CUpDownControl.h"
#include "widgets/DateTimeLocale.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace datetimetest;

namespace {

struct EditorFixture {
    EditorFixture(const CDateTimeValue& date, const char* locale = "en_US", BOOL includeTime = TRUE) {
        EnsureApplication();
        window = std::make_unique<QWidget>();
        window->resize(400, 100);
        // The editor is a child of window and is deleted with it, so the fixture keeps only a
        // plain pointer.
        editor = new CDateTimeEditor(includeTime, window.get());
        editor->setLocale(QLocale(QString::fromLatin1(locale)));
        editor->SetDateValue(date.DayCount());
        window->show();
        editor->setFocus();
    }
    // Clicks the first field of the given kind.
    void Select(int kind) {
        // Fields are chosen by pressing at the centre of their rectangle, so selection goes
        // through the same mouse path a user takes.
        for (int i = 0; i < editor->FieldCount(); ++i) {
            if (editor->FieldKind(i) == kind) {
                Press(editor, editor->GetFieldRect(i).center());
                ASSERT_EQ(editor->CurrentKind(), kind);
                return;
            }
        }
        FAIL() << "no field of kind " << kind;
    }
    std::unique_ptr<QWidget> window;
    CDateTimeEditor* editor;
};

} // namespace

TEST(DateTimeEditorTest, LayoutFollowsTheLocale) {
    EditorFixture us(CDateTimeValue(2006, 4, 30, 15, 20, 10));
    // en_US gives seven fields, with the month first and the AM/PM designator last.
    ASSERT_EQ(us.editor->FieldCount(), 7);
    EXPECT_EQ(us.editor->FieldKind(0), kFieldMonth);
    EXPECT_EQ(us.editor->FieldKind(6), kFieldAmPm);
    EXPECT_FALSE(us.editor->Is24Hour());
    EXPECT_EQ(us.editor->CurrentField(), 0);
    EXPECT_EQ(us.editor->CurrentKind(), kFieldMonth);
    // Fields follow each other without gaps; the buttons sit at the right.
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(us.editor->GetFieldRect(i).left(), us.editor->GetFieldRect(i - 1).right() + 1);
    // Index 7 is one past the last field, and GetFieldRect answers with a null rectangle.
    EXPECT_TRUE(us.editor->GetFieldRect(7).isNull());
    const int width = us.editor->width();
    // The dropdown button and the spin control are each 17 pixels wide, side by side against the
    // right edge.
    EXPECT_EQ(us.editor->DropDownButton()->geometry().left(), width - 34);
    EXPECT_EQ(us.editor->Spin()->geometry().left(), width - 17);
    // grab paints the editor once, so the paint code runs with this layout.
    us.editor->grab();

    // sv_SE without time has three fields, in year-month-day order, joined by '-'.
    EditorFixture swedish(CDateTimeValue(2006, 4, 30, 15, 20, 10), "sv_SE", FALSE);
    ASSERT_EQ(swedish.editor->FieldCount(), 3);
    EXPECT_EQ(swedish.editor->FieldKind(0), kFieldYear);
    EXPECT_EQ(swedish.editor->FieldKind(2), kFieldDay);
    EXPECT_EQ(swedish.editor->DateSeparator(), QStringLiteral("-"));
    // Without time the value carries midnight.
    EXPECT_EQ(swedish.editor->GetDateValue(), CDateTimeValue(2006, 4, 30, 0, 0, 0).DayCount());
    // With time included the seconds are still dropped, so 15:20:10 is stored as 15:20:00.
    EXPECT_EQ(us.editor->GetDateValue(), CDateTimeValue(2006, 4, 30, 15, 20, 0).DayCount());
}

TEST(DateTimeEditorTest, DayDigits) {
    EditorFixture f(CDateTimeValue(2006, 4, 3, 10, 0, 0));
    f.Select(kFieldDay);
    // Two digits complete the day and move on to the next field, which is the year in en_US order.
    Type(f.editor, "15");
    EXPECT_EQ(f.editor->Date().GetDay(), 15);
    EXPECT_EQ(f.editor->CurrentKind(), kFieldYear); // moved on
    f.Select(kFieldDay);
    // 35 is past April's 30 days, so the day is clamped to 30.
    Type(f.editor, "35");
    EXPECT_EQ(f.editor->Date().GetDay(), 30);
    // A first "0" stores nothing (there is no day 0), a second digit completes.
    f.Select(kFieldDay);
    Type(f.editor, "0");
    EXPECT_EQ(f.editor->Date().GetDay(), 30);
    // PendingDigit reports the digit waiting for a partner; -1 means none is waiting.
    EXPECT_EQ(f.editor->PendingDigit(), 0);
    Type(f.editor, "7");
    EXPECT_EQ(f.editor->Date().GetDay(), 7);
    f.Select(kFieldDay);
    const int beeps = f.editor->BeepCount();
    // A second 0 after a waiting 0 would make day 0, so the entry is refused with one beep and day
    // 7 stays.
    Type(f.editor, "00");
    EXPECT_EQ(f.editor->Date().GetDay(), 7);
    EXPECT_TRUE(f.editor->Date().IsValid());
    EXPECT_EQ(f.editor->BeepCount(), beeps + 1);
}

TEST(DateTimeEditorTest, YearDigitsStayInTheCentury) {
    EditorFixture f(CDateTimeValue(2006, 2, 28, 10, 0, 0));
    f.Select(kFieldYear);
    // Two typed digits replace only the last two digits of the year, so 07 on 2006 gives 2007, and
    // the cursor moves on to the hour.
    Type(f.editor, "07");
    EXPECT_EQ(f.editor->Date().GetYear(), 2007);
    EXPECT_EQ(f.editor->CurrentKind(), kFieldHour);
}

TEST(DateTimeEditorTest, TwelveHourDigits) {
    EditorFixture afternoon(CDateTimeValue(2006, 4, 3, 15, 20, 0));
    afternoon.Select(kFieldHour);
    // On a 12-hour clock a first 5 cannot start a two-digit hour, so it is taken at once. 3 PM
    // becomes 5 PM (hour 17), no digit waits, and the field stays current.
    Type(afternoon.editor, "5");
    EXPECT_EQ(afternoon.editor->Date().GetHour(), 17);
    EXPECT_EQ(afternoon.editor->CurrentKind(), kFieldHour);
    EXPECT_EQ(afternoon.editor->PendingDigit(), -1);
    // 12 in the afternoon means noon, hour 12, and completes the field.
    Type(afternoon.editor, "12");
    EXPECT_EQ(afternoon.editor->Date().GetHour(), 12);
    EXPECT_EQ(afternoon.editor->CurrentKind(), kFieldMinute);

    EditorFixture morning(CDateTimeValue(2006, 4, 3, 9, 20, 0));
    morning.Select(kFieldHour);
    // 12 in the morning means midnight, hour 0.
    Type(morning.editor, "12");
    EXPECT_EQ(morning.editor->Date().GetHour(), 0);
    // Designator letters.
    morning.Select(kFieldAmPm);
    // p and a set the designator directly, and Space toggles it, moving hour 0 to 12.
    Type(morning.editor, "p");
    EXPECT_EQ(morning.editor->Date().GetHour(), 12);
    Type(morning.editor, "a");
    EXPECT_EQ(morning.editor->Date().GetHour(), 0);
    Key(morning.editor, Qt::Key_Space);
    EXPECT_EQ(morning.editor->Date().GetHour(), 12);
}

TEST(DateTimeEditorTest, TwentyFourHourDigitsNeverMakeAnInvalidHour) {
    EditorFixture f(CDateTimeValue(2006, 4, 3, 9, 20, 0), "de_DE");
    ASSERT_TRUE(f.editor->Is24Hour());
    f.Select(kFieldHour);
    // After 25 the hour is 2 and the hour field is still current. The 23 that follows is then read
    // as a fresh two-digit entry.
    Type(f.editor, "25");
    EXPECT_EQ(f.editor->Date().GetHour(), 2); // the first digit alone
    EXPECT_TRUE(f.editor->Date().IsValid());
    EXPECT_EQ(f.editor->CurrentKind(), kFieldHour);
    Type(f.editor, "23");
    EXPECT_EQ(f.editor->Date().GetHour(), 23);
    EXPECT_EQ(f.editor->CurrentKind(), kFieldMinute);
    // 99 in the minute field is clamped to 59.
    Type(f.editor, "99");
    EXPECT_EQ(f.editor->Date().GetMinute(), 59);
}

TEST(DateTimeEditorTest, ArrowStepping) {
    EditorFixture f(CDateTimeValue(2099, 3, 31, 10, 0, 5));
    f.Select(kFieldYear);
    const int beeps = f.editor->BeepCount();
    // Up from 2099 is refused with a beep, so 2099 is the highest year stepping reaches.
    Key(f.editor, Qt::Key_Up);
    EXPECT_EQ(f.editor->Date().GetYear(), 2099);
    EXPECT_EQ(f.editor->BeepCount(), beeps + 1);

    f.Select(kFieldMonth);
    // The editor remembers the day that was asked for. 31 March steps to 30 April and then back to
    // 31 in May, and the seconds are kept, unlike the calendar popup's navigation.
    Key(f.editor, Qt::Key_Up);
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2099, 4, 30, 10, 0, 5));
    Key(f.editor, Qt::Key_Up);
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2099, 5, 31, 10, 0, 5));

    f.Select(kFieldDay);
    // Day stepping wraps inside the month: Up from 31 May gives 1, and Down from 1 gives 31.
    Key(f.editor, Qt::Key_Up);
    EXPECT_EQ(f.editor->Date().GetDay(), 1);
    Key(f.editor, Qt::Key_Down);
    EXPECT_EQ(f.editor->Date().GetDay(), 31);

    f.Select(kFieldMinute);
    // End jumps the field to its maximum, 59, and zeroes the seconds. Up from 59 then wraps to 0.
    Key(f.editor, Qt::Key_End);
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2099, 5, 31, 10, 59, 0));
    Key(f.editor, Qt::Key_Up);
    EXPECT_EQ(f.editor->Date().GetMinute(), 0);
    // Left moves to the previous field, and Down from hour 10 gives 9.
    Key(f.editor, Qt::Key_Left);
    EXPECT_EQ(f.editor->CurrentKind(), kFieldHour);
    Key(f.editor, Qt::Key_Down);
    EXPECT_EQ(f.editor->Date().GetHour(), 9);

    // Leap day stepped into a common year keeps a real date.
    EditorFixture leap(CDateTimeValue(2004, 2, 29, 0, 0, 0));
    leap.Select(kFieldYear);
    Key(leap.editor, Qt::Key_Up);
    EXPECT_EQ(leap.editor->Date(), CDateTimeValue(2005, 2, 28, 0, 0, 0));
}

TEST(DateTimeEditorTest, SpinUpArrowStepsUp) {
    EditorFixture f(CDateTimeValue(2006, 4, 3, 10, 0, 0));
    f.Select(kFieldDay);
    // The spin buttons step the current field like the arrow keys, and keyboard focus stays on the
    // editor rather than the button clicked.
    f.editor->Spin()->UpButton()->click();
    EXPECT_EQ(f.editor->Date().GetDay(), 4);
    f.editor->Spin()->DownButton()->click();
    f.editor->Spin()->DownButton()->click();
    EXPECT_EQ(f.editor->Date().GetDay(), 2);
    EXPECT_EQ(f.window->focusWidget(), f.editor);
}

TEST(DateTimeEditorTest, MonthLetters) {
    EditorFixture f(CDateTimeValue(2006, 1, 31, 10, 0, 7));
    f.Select(kFieldMonth);
    // A letter cycles through the months whose names start with it, beginning after the current
    // month. From January, j gives June, then July, then back to January. The remembered day 31 is
    // clamped to 30 in June and returns in July, and the seconds drop to 0.
    Type(f.editor, "j");
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2006, 6, 30, 10, 0, 0));
    Type(f.editor, "j");
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2006, 7, 31, 10, 0, 0));
    Type(f.editor, "j");
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2006, 1, 31, 10, 0, 0));
    const int beeps = f.editor->BeepCount();
    // No en_US month name starts with q, so it beeps.
    Type(f.editor, "q");
    EXPECT_EQ(f.editor->BeepCount(), beeps + 1);

    // Month names in lower case: no letter matches.
    EditorFixture french(CDateTimeValue(2006, 1, 15, 10, 0, 0), "fr_FR");
    french.Select(kFieldMonth);
    const int before = french.editor->BeepCount();
    Type(french.editor, "fjm");
    EXPECT_EQ(french.editor->Date().GetMonth(), 1);
    // Each of the three letters is refused with its own beep.
    EXPECT_EQ(french.editor->BeepCount(), before + 3);
}

TEST(DateTimeEditorTest, ClickOutsideFieldsLeavesNoField) {
    EditorFixture f(CDateTimeValue(2006, 4, 3, 10, 0, 0));
    // (1,1) lies before the first field, so no field becomes current. Typing, stepping and Right
    // are then all ignored.
    Press(f.editor, QPoint(1, 1));
    EXPECT_EQ(f.editor->CurrentField(), -1);
    EXPECT_EQ(f.editor->CurrentKind(), kFieldNone);
    const CDateTimeValue before = f.editor->Date();
    Type(f.editor, "12");
    Key(f.editor, Qt::Key_Up);
    Key(f.editor, Qt::Key_Right);
    EXPECT_EQ(f.editor->Date(), before);
    EXPECT_EQ(f.editor->CurrentField(), -1);
}

TEST(DateTimeEditorTest, InvalidValuesAreNotTaken) {
    EditorFixture f(CDateTimeValue(2006, 4, 3, 10, 0, 0));
    // A day count this large is outside the range the editor takes, so the earlier value stays.
    f.editor->SetDateValue(1e12);
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2006, 4, 3, 10, 0, 0));
}

TEST(DateTimeEditorTest, CalendarPopupPicksADay) {
    EditorFixture f(CDateTimeValue(2006, 4, 3, 10, 25, 0));
    // The dropdown opens the calendar as a Qt::Popup window, preset to the editor's current date.
    f.editor->DropDownButton()->click();
    ASSERT_TRUE(f.editor->IsPopupOpen());
    CCalendarWnd* calendar = f.editor->Calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_TRUE(calendar->windowFlags() & Qt::Popup);
    EXPECT_EQ(calendar->GetDate(), f.editor->Date());
    // Under the dropdown button (the offscreen platform may shift windows by a frame margin).
    const QPoint under = f.editor->mapToGlobal(f.editor->DropDownButton()->geometry().bottomLeft());
    EXPECT_NEAR(calendar->pos().x(), under.x(), 4);
    EXPECT_GT(calendar->pos().y(), under.y());
    EXPECT_LE(calendar->pos().y(), under.y() + 6);

    calendar->OnNextMonth(); // May; the editor follows
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2006, 5, 3, 10, 25, 0));
    // Picking a day stores midnight and closes the popup. The popup is released through a deferred
    // delete, so Calendar() reads null only after DeferredDelete events are sent.
    Press(calendar, calendar->DayCellCentre(17));
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2006, 5, 17, 0, 0, 0));
    EXPECT_FALSE(f.editor->IsPopupOpen());
    EXPECT_FALSE(calendar->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.editor->Calendar(), nullptr);

    // Opened again, a click outside closes it without a change.
    f.editor->DropDownButton()->click();
    ASSERT_TRUE(f.editor->IsPopupOpen());
    // (-10,-10) is outside the popup's own rectangle, so the press counts as a click outside it.
    Press(f.editor->Calendar(), QPoint(-10, -10));
    EXPECT_FALSE(f.editor->IsPopupOpen());
    EXPECT_EQ(f.editor->Date(), CDateTimeValue(2006, 5, 17, 0, 0, 0));
}
