/*
 * Implements the date and time editor. Create builds the dropdown button and the spin control, and
 * RecalcLayout reads the locale's field order and separators, then sizes the widget from a sample
 * date that holds the widest month name. Painting, hit testing and GetFieldRect all place fields
 * the same way: they add up each field's text width plus its separator, starting at
 * m_rcText.left(). Digits, letters, arrow keys and spin steps each build a changed date in
 * DateParts and hand it to Store, which refuses invalid dates; m_nCurField and m_nPendingDigit
 * carry the selected field and a half-typed two-digit entry from one keystroke to the next. The
 * dropdown opens a parentless CCalendarWnd, which the editor tracks through a QPointer.
 */
#include "widgets/CDateTimeEditor.h"

#include "platform/Paths.h"
#include "widgets/CCalendarWnd.h"
#include "widgets/CIconButton.h"
#include "widgets/CUpDownControl.h"
#include "widgets/CalendarMath.h"
#include "widgets/DateTimeLocale.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTextLeft = 5;
constexpr int kTextTop = 2;
const QColor kFieldBackground(200, 200, 200);
const QColor kCalendarTransparent(255, 0, 0);

// A range test, so it relies on the date kinds being numbered consecutively from kFieldDay to
// kFieldYear; IsTimeField relies on the same for kFieldHour to kFieldSecond.
bool IsDateField(int kind) {
    return kind >= kFieldDay && kind <= kFieldYear;
}

bool IsTimeField(int kind) {
    return kind >= kFieldHour && kind <= kFieldSecond;
}

// A copy of m_date's parts that callers edit and turn back into a date with Make; the callers then
// check the result with IsValid or Store.
struct DateParts {
    int year, month, day, hour, minute, second;
    explicit DateParts(const CDateTimeValue& d)
        : year(d.GetYear()), month(d.GetMonth()), day(d.GetDay()), hour(d.GetHour()), minute(d.GetMinute()),
          second(d.GetSecond()) {}
    CDateTimeValue Make() const { return CDateTimeValue(year, month, day, hour, minute, second); }
};

// The day after a month change: the last day stays the last day, and a day
// past the new month's end becomes its last day.
int DayForNewMonth(int day, int oldMonth, int newMonth, int oldYear, int newYear) {
    // Example: day 31 moving from January to February 2024 gives 29; day 30 moving from April (its
    // last day) to May gives 31; day 15 stays 15.
    const int newLength = DaysInMonth(newMonth, newYear);
    if (day == DaysInMonth(oldMonth, oldYear) || day > newLength)
        return newLength;
    return day;
}

} // namespace

CDateTimeEditor::CDateTimeEditor(QWidget* parent) : CDateTimeEditor(TRUE, parent) {}

// The editor starts on the current date and time.
CDateTimeEditor::CDateTimeEditor(BOOL includeTime, QWidget* parent)
    : QWidget(parent), m_date(CDateTimeValue::GetCurrentTime()), m_fIncludeTime(includeTime) {
    // StrongFocus lets both Tab and a click give the editor focus, so that key presses reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    Create();
}

CDateTimeEditor::~CDateTimeEditor() {
    // The calendar is created without a parent, so no parent deletes it; the QPointer is null once
    // the calendar has been deleted elsewhere, and deleting null does nothing.
    delete m_pCalendar.data();
}

void CDateTimeEditor::Create() {
    m_hParentWnd = parentWidget();
    m_btnDropDown = new CIconButton(this);
    m_btnDropDown->setObjectName(QStringLiteral("dateTimeDropDown"));
    m_btnDropDown->setProperty("commandId", int(ID_DROPDOWN));
    const std::string bitmap = platform::ProgramFile("res/mybutton/calendar.bmp");
    m_btnDropDown->LoadBitmapImages(bitmap.c_str(), kCalendarTransparent, 0, nullptr, QColor());
    m_btnDropDown->SetTransparentBackground(FALSE);
    connect(m_btnDropDown, &CIconButton::clicked, this, &CDateTimeEditor::OnDropDown);

    m_Spin = new CUpDownControl(this);
    m_Spin->setObjectName(QStringLiteral("dateTimeSpin"));
    m_Spin->setProperty("commandId", int(ID_SPIN));
    connect(m_Spin, &CUpDownControl::deltaPos, this, &CDateTimeEditor::OnSpin);

    // The font must exist before RecalcLayout, because FieldRight measures with it; changeEvent
    // also tests it to skip locale changes that arrive before this point.
    m_pFont = std::make_unique<QFont>(QStringLiteral("Arial"), 10, QFont::Normal);
    FindWidestMonth();
    RecalcLayout();
    m_btnDropDown->show();
    m_Spin->show();
}

int CDateTimeEditor::FieldKind(int index) const {
    // Any index out of range, including -1 for "no field selected", gives kFieldNone.
    return index >= 0 && index < m_nFieldCount ? m_nFieldKind[static_cast<size_t>(index)] : kFieldNone;
}

// Measures every month name in the widget's locale and keeps the widest; a tie keeps the earlier
// month, because the test is a strict "greater than". Day 20 makes the day field two digits wide,
// and the sample date is what RecalcLayout sizes the text area from.
void CDateTimeEditor::FindWidestMonth() {
    const QFontMetrics metrics(QApplication::font());
    int widest = 1;
    int widestWidth = -1;
    for (int month = 1; month <= 12; ++month) {
        const int width =
            metrics.horizontalAdvance(CDateTimeValue(1998, month, 1, 0, 0, 0).Format("%B", locale()));
        if (width > widestWidth) {
            widestWidth = width;
            widest = month;
        }
    }
    m_dtSample = CDateTimeValue(2000, widest, 20, 0, 0, 0);
}

void CDateTimeEditor::ReadLocaleFormat() {
    const DateTimeLocaleFormat format = ReadDateTimeLocaleFormat(locale(), m_fIncludeTime != FALSE);
    m_strDateSep = format.dateSeparator;
    m_strTimeSep = format.timeSeparator;
    m_f24Hour = format.clock24 ? TRUE : FALSE;
    m_nFieldKind = format.fields;
    m_nFieldCount = format.fieldCount;
    m_strAM = format.am;
    m_strPM = format.pm;
}

void CDateTimeEditor::RecalcLayout() {
    if (m_dtSample.IsZero())
        FindWidestMonth();
    ReadLocaleFormat();
    // A new locale format may have fewer fields, so a current field past the end goes back to 0;
    // -1 (no field) is left as it is.
    if (m_nCurField >= m_nFieldCount)
        m_nCurField = 0;
    m_nCurKind = FieldKind(m_nCurField);

    const QFontMetrics gui(QApplication::font());
    m_nHeight = gui.height() + 8;
    // m_rcText.left() must be set before FieldRight is called, since FieldRight starts counting
    // from it.
    m_rcText = QRect(QPoint(kTextLeft, kTextTop), QPoint(width() - 3, m_nHeight - 3));
    const int right = FieldRight(m_nFieldCount - 1, m_dtSample);
    m_rcText.setRight(right - 1);
    // The 35 extra pixels hold the buttons. Example: right 200 gives width 235, the dropdown at x
    // 201..217 and the spin at x 218..232.
    m_nWidth = right + 35;
    resize(m_nWidth, m_nHeight);
    m_btnDropDown->setGeometry(m_nWidth - 34, 2, 17, m_nHeight - 4);
    m_Spin->setGeometry(m_nWidth - 17, 2, 15, m_nHeight - 4);
    m_Spin->setEnabled(true);
    update();
}

QString CDateTimeEditor::FieldText(int kind, const CDateTimeValue& date) const {
    switch (kind) {
    // kFieldNone is drawn with the day format; an unknown kind draws nothing.
    case kFieldNone:
    case kFieldDay:
        return date.Format("%d", locale());
    case kFieldMonth:
        return date.Format("%B", locale());
    case kFieldYear:
        return date.Format("%Y", locale());
    case kFieldHour:
        return date.Format(m_f24Hour ? "%H" : "%I", locale());
    case kFieldMinute:
        return date.Format("%M", locale());
    case kFieldSecond:
        return date.Format("%S", locale());
    case kFieldAmPm:
        return date.Format("%p", locale());
    default:
        return {};
    }
}

QString CDateTimeEditor::SeparatorAfter(int index) const {
    // The last field ends with a space. Two date fields are joined by the date separator and two
    // time fields by the time separator; a date field next to a time field gets a space.
    if (index + 1 >= m_nFieldCount)
        return QStringLiteral(" ");
    const int kind = FieldKind(index);
    const int next = FieldKind(index + 1);
    if (IsDateField(kind) && IsDateField(next))
        return m_strDateSep;
    if (IsTimeField(kind) && IsTimeField(next))
        return m_strTimeSep;
    return QStringLiteral(" ");
}

// The right edge (exclusive) of field index, measured on date's texts.
int CDateTimeEditor::FieldRight(int index, const CDateTimeValue& date) const {
    const QFontMetrics metrics(*m_pFont);
    int x = m_rcText.left();
    // Example: index 1, with texts "20" and "March" and date separator "/", gives left +
    // width("20/") + width("March/"); index -1 gives left itself.
    for (int k = 0; k <= index && k < m_nFieldCount; ++k)
        x += metrics.horizontalAdvance(FieldText(FieldKind(k), date) + SeparatorAfter(k));
    return x;
}

QRect CDateTimeEditor::GetFieldRect(int index) const {
    if (index < 0 || index >= m_nFieldCount)
        return {};
    // The rectangle follows the current date's text widths, not the sample's, so it lines up with
    // what paintEvent draws; QRect corners are inclusive, hence right - 1.
    const int left = index == 0 ? m_rcText.left() : FieldRight(index - 1, m_date);
    const int right = FieldRight(index, m_date);
    return QRect(QPoint(left, m_rcText.top()), QPoint(right - 1, m_rcText.bottom()));
}

int CDateTimeEditor::HitTestField(QPoint point) const {
    // The first rectangle that contains the point wins; -1 means the click fell outside every
    // field.
    for (int i = 0; i < m_nFieldCount; ++i) {
        if (GetFieldRect(i).contains(point))
            return i;
    }
    return -1;
}

void CDateTimeEditor::SetDateValue(double dayCount) {
    // The value is taken as a day count; an invalid result leaves the date and the display
    // unchanged.
    const CDateTimeValue date(dayCount);
    if (!date.IsValid())
        return;
    m_date = date;
    m_Spin->setEnabled(true);
    update();
}

double CDateTimeEditor::GetDateValue() const {
    const DateParts p(m_date);
    const CDateTimeValue value(p.year, p.month, p.day, m_fIncludeTime ? p.hour : 0,
                               m_fIncludeTime ? p.minute : 0, 0);
    return value.DayCount();
}

BOOL CDateTimeEditor::OnPopupClose(BOOL) {
    // deleteLater defers the deletion to the event loop, so this call is fine even when the
    // calendar itself makes it; afterwards the QPointer reads null.
    if (m_pCalendar != nullptr) {
        m_pCalendar->hide();
        m_pCalendar->deleteLater();
    }
    return TRUE;
}

void CDateTimeEditor::OnDropDown() {
    // A second press while the calendar shows does nothing. Otherwise a hidden leftover is deleted
    // first, so only one calendar exists.
    if (m_pCalendar != nullptr && m_pCalendar->isVisible())
        return;
    delete m_pCalendar.data();
    m_pCalendar = new CCalendarWnd();
    // The calendar opens on the month of the editor's current date.
    m_pCalendar->GetDate() = m_date;
    // The button's geometry is in this widget's coordinates; the popup goes one pixel below the
    // button's bottom-left corner, converted to screen coordinates.
    const QPoint under = mapToGlobal(m_btnDropDown->geometry().bottomLeft() + QPoint(0, 1));
    if (!m_pCalendar->CreatePopup(CCalendarWnd::WS_VISIBLE, under.x(), under.y(), this)) {
        delete m_pCalendar.data();
        return;
    }
    m_fPopupOpen = TRUE;
    OnPopupOpen();
}

void CDateTimeEditor::OnSpin(int delta) {
    // A negative delta steps the field up and a positive one steps it down; focus comes back so
    // that typing still reaches the editor after a click on the spin.
    StepField(delta < 0 ? +1 : -1);
    setFocus(Qt::OtherFocusReason);
}

void CDateTimeEditor::Beep() {
    // The count is what BeepCount reports.
    ++m_nBeepCount;
    QApplication::beep();
}

bool CDateTimeEditor::Store(const CDateTimeValue& date) {
    // Store and SetDateValue are the only places m_date changes, and both reject invalid dates, so
    // m_date always stays valid.
    if (!date.IsValid())
        return false;
    m_date = date;
    update(m_rcText);
    return true;
}

void CDateTimeEditor::RepaintField(int index) {
    // An index with no field, such as -1, gives an empty rectangle and is skipped.
    const QRect r = GetFieldRect(index);
    if (!r.isEmpty())
        update(r);
}

// The first digit is stored at once and kept pending; the second combines with it into two digits.
// Example: 3 then 1 on the day field in April stores day 3, then min(31, 30) = 30. On year 2024, 2
// then 5 stores 2002, then 2025. In 12-hour mode only a first digit of 1 stays pending: in the
// afternoon, 1 then 5 gives v = 15 > 12, so typed is 5 and the hour becomes 17. Month and
// designator fields leave the pending digit untouched.
void CDateTimeEditor::EnterDigit(int digit) {
    const bool pending = m_nPendingDigit >= 0;
    const int v = pending ? m_nPendingDigit * 10 + digit : digit;
    DateParts p(m_date);
    bool keepPending = true;
    switch (m_nCurKind) {
    case kFieldDay:
        p.day = std::min(v, DaysInMonth(p.month, p.year));
        break;
    case kFieldYear:
        p.year = (p.year / 100) * 100 + v;
        break;
    case kFieldHour:
        if (m_f24Hour) {
            p.hour = v;
        } else {
            const bool afternoon = p.hour >= 12;
            const int typed = v > 12 ? digit : v;
            p.hour = (typed == 12 ? 0 : typed) + (afternoon ? 12 : 0);
            keepPending = digit == 1;
        }
        break;
    case kFieldMinute:
        p.minute = std::min(v, 59);
        break;
    case kFieldSecond:
        p.second = std::min(v, 59);
        break;
    default:
        return; // month, designator, none: nothing at all
    }
    const bool stored = Store(p.Make());
    if (!pending) {
        m_nPendingDigit = keepPending ? digit : -1;
        return;
    }
    m_nPendingDigit = -1;
    if (!stored) {
        // A completed entry that makes no valid date (an hour past 23, day 00).
        Beep();
        return;
    }
    // A complete, valid two-digit entry moves the selection to the next field, but never wraps
    // past the last field.
    if (m_nCurField >= 0 && m_nCurField < m_nFieldCount - 1)
        NextField();
}

void CDateTimeEditor::EnterMonthLetter(QChar key) {
    DateParts p(m_date);
    const QChar wanted = key.toUpper();
    // Searches from the month after the current one and wraps around; i stops at 11, so the
    // current month is never chosen, and pressing one letter again and again cycles through the
    // matching months. With English names, J in January gives June, then July, then January.
    for (int i = 1; i < 12; ++i) {
        const int month = (p.month - 1 + i) % 12 + 1;
        const QString name = CDateTimeValue(p.year, month, 1, 0, 0, 0).Format("%B", locale());
        if (name.size() > 1 && name[0] == wanted) {
            p.day = DayForNewMonth(p.day, p.month, month, p.year, p.year);
            p.month = month;
            p.second = 0;
            Store(p.Make());
            return;
        }
    }
    Beep();
}

void CDateTimeEditor::EnterAmPmLetter(QChar key) {
    const QChar typed = key.toUpper();
    DateParts p(m_date);
    if (!m_strPM.isEmpty() && typed == m_strPM[0] && p.hour < 12)
        p.hour += 12;
    else if (!m_strAM.isEmpty() && typed == m_strAM[0] && p.hour >= 12)
        p.hour -= 12;
    // Seconds are cleared even when the letter matches neither designator, so a date with nonzero
    // seconds can still change.
    p.second = 0;
    const CDateTimeValue date = p.Make();
    if (date != m_date)
        Store(date);
}

void CDateTimeEditor::StepField(int delta) {
    DateParts p(m_date);
    auto wrap = [](int value, int low, int high) {
        const int span = high - low + 1;
        // A modulo that also works for negative values. Example: wrap(0, 1, 31) gives ((-1 % 31) +
        // 31) % 31 + 1 = 31.
        return ((value - low) % span + span) % span + low;
    };
    switch (m_nCurKind) {
    case kFieldDay:
        p.day = wrap(p.day + delta, 1, DaysInMonth(p.month, p.year));
        break;
    case kFieldMonth: {
        const int month = wrap(p.month + delta, 1, 12);
        p.day = DayForNewMonth(p.day, p.month, month, p.year, p.year);
        p.month = month;
        break;
    }
    case kFieldYear:
        // The year stops at 2000 and 2099 instead of wrapping; a step past either limit gives the
        // same date and beeps. The day is cut to the month's length, so 29 February becomes the
        // 28th in a non-leap year.
        p.year = std::clamp(p.year + delta, 2000, 2099);
        p.day = std::min(p.day, DaysInMonth(p.month, p.year));
        break;
    case kFieldHour:
        // The hour wraps across all 24 hours, so in 12-hour mode a step also changes the
        // designator.
        p.hour = wrap(p.hour + delta, 0, 23);
        break;
    case kFieldMinute:
        p.minute = wrap(p.minute + delta, 0, 59);
        break;
    case kFieldSecond:
        p.second = wrap(p.second + delta, 0, 59);
        break;
    case kFieldAmPm:
        p.hour = (p.hour + 12) % 24;
        break;
    default:
        return;
    }
    const CDateTimeValue date = p.Make();
    // A step that changes nothing or makes an invalid date beeps and stores nothing.
    if (date == m_date || !date.IsValid()) {
        Beep();
        return;
    }
    Store(date);
}

// Home and End set the field to its first or last value; year and designator are not handled, and
// seconds always become 0, so both keys give 0 on the second field. Unlike StepField, an unchanged
// date does not beep.
void CDateTimeEditor::JumpToLimit(bool first) {
    DateParts p(m_date);
    switch (m_nCurKind) {
    case kFieldDay:
        p.day = first ? 1 : DaysInMonth(p.month, p.year);
        break;
    case kFieldMonth:
        p.month = first ? 1 : 12;
        break;
    case kFieldHour:
        p.hour = first ? 0 : 23;
        break;
    case kFieldMinute:
        p.minute = first ? 0 : 59;
        break;
    case kFieldSecond:
        p.second = 0;
        break;
    default:
        return;
    }
    p.second = 0;
    const CDateTimeValue date = p.Make();
    if (date != m_date)
        Store(date);
}

void CDateTimeEditor::PrevField() {
    // With no field selected (-1) the arrow keys do nothing; otherwise the selection wraps, and
    // both fields repaint to move the highlight.
    if (m_nCurField < 0)
        return;
    const int old = m_nCurField;
    m_nCurField = m_nCurField == 0 ? m_nFieldCount - 1 : m_nCurField - 1;
    m_nCurKind = FieldKind(m_nCurField);
    RepaintField(old);
    RepaintField(m_nCurField);
}

void CDateTimeEditor::NextField() {
    if (m_nCurField < 0)
        return;
    const int old = m_nCurField;
    m_nCurField = m_nCurField + 1 >= m_nFieldCount ? 0 : m_nCurField + 1;
    m_nCurKind = FieldKind(m_nCurField);
    RepaintField(old);
    RepaintField(m_nCurField);
}

void CDateTimeEditor::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        EnterDigit(key - Qt::Key_0);
        event->accept();
        return;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Qt's letter key codes run A..Z in order, so the offset gives the uppercase Latin letter.
        const QChar letter(QLatin1Char(static_cast<char>('A' + (key - Qt::Key_A))));
        if (m_nCurKind == kFieldMonth)
            EnterMonthLetter(letter);
        else if (m_nCurKind == kFieldAmPm)
            EnterAmPmLetter(letter);
        else
            Beep();
        event->accept();
        return;
    }
    // Every key other than a digit or a letter ends a half-typed entry.
    m_nPendingDigit = -1;
    switch (key) {
    case Qt::Key_Space:
        // Space is accepted on every field but only toggles the designator.
        if (m_nCurKind == kFieldAmPm)
            StepField(+1);
        break;
    case Qt::Key_Up:
        StepField(+1);
        break;
    case Qt::Key_Down:
        StepField(-1);
        break;
    case Qt::Key_Home:
        JumpToLimit(true);
        break;
    case Qt::Key_End:
        JumpToLimit(false);
        break;
    case Qt::Key_Left:
        PrevField();
        break;
    case Qt::Key_Right:
        NextField();
        break;
    default:
        // Keys left unhandled go to QWidget's default handling instead of being accepted.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CDateTimeEditor::mousePressEvent(QMouseEvent* event) {
    m_nPendingDigit = -1;
    setFocus(Qt::MouseFocusReason);
    const int hit = HitTestField(event->position().toPoint());
    // A click outside every field clears the selection, so arrow keys and digits stop working
    // until a field is chosen again.
    if (hit < 0) {
        m_nCurKind = kFieldNone;
        m_nCurField = -1;
        update();
        return;
    }
    const int old = m_nCurField;
    m_nCurField = hit;
    m_nCurKind = FieldKind(hit);
    if (old != hit) {
        RepaintField(old);
        RepaintField(hit);
    }
    QWidget::mousePressEvent(event);
}

void CDateTimeEditor::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_nCurField >= 0 && m_nCurField < m_nFieldCount)
        m_nCurKind = FieldKind(m_nCurField);
    m_fFocused = TRUE;
    update();
}

void CDateTimeEditor::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    m_fFocused = FALSE;
    // Dropping the pending digit stops a half-typed entry from combining with a digit typed after
    // focus comes back.
    m_nPendingDigit = -1;
    update();
}

void CDateTimeEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && m_pFont != nullptr) {
        // Clearing the sample lets RecalcLayout's IsZero test run FindWidestMonth again for the
        // new locale's month names.
        m_dtSample = CDateTimeValue();
        RecalcLayout();
    }
}

void CDateTimeEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(kFieldBackground);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(*m_pFont);
    const QFontMetrics metrics(*m_pFont);
    const QColor windowText = palette().color(QPalette::WindowText);
    int x = m_rcText.left();
    for (int i = 0; i < m_nFieldCount; ++i) {
        const QString text = FieldText(FieldKind(i), m_date);
        const QString separator = SeparatorAfter(i);
        const int textWidth = metrics.horizontalAdvance(text);
        QColor colour = windowText;
        // Only the selected field of a focused editor is highlighted; the highlight covers its
        // text, not its separator, and is centred vertically in m_rcText.
        if (m_fFocused && i == m_nCurField) {
            const int top = m_rcText.top() + (m_rcText.height() - metrics.height()) / 2;
            painter.fillRect(QRect(x, top, textWidth, metrics.height()),
                             palette().color(QPalette::Highlight));
            colour = palette().color(QPalette::HighlightedText);
        }
        const QRect area(QPoint(x, m_rcText.top()), QPoint(m_rcText.right(), m_rcText.bottom()));
        painter.setPen(colour);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter.setPen(windowText);
        painter.drawText(area.adjusted(textWidth, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, separator);
        // x advances exactly as in FieldRight, so the fields drawn here line up with GetFieldRect
        // and the hit testing.
        x += metrics.horizontalAdvance(text + separator);
    }
}
