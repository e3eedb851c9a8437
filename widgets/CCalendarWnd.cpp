/*
 * A popup month calendar for a CDateTimeEditor owner. It keeps the shown date in m_date and a
 * 6-by-7 grid in m_Days, where a cell's nState is 0 for the selected day, 1 for another day and 2
 * for a blank cell. CreatePopup must run first: it takes the owner's locale and builds the
 * buttons, fonts and day names, then fills the grid. A click on a day calls SetDay, which stores
 * the date and passes its day count to the owner, then closes through CloseUp. The header buttons
 * call Navigate, which clamps the day to the target month. Paint draws the header, the day names
 * and the grid.
 */
#include "widgets/CCalendarWnd.h"

#include "widgets/CDateTimeEditor.h"
#include "widgets/CalendarMath.h"
#include "widgets/DateTimeLocale.h"

#include <QDate>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {

// The popup is a fixed 200x180; the right-hand buttons and the year text are placed from this
// width.
constexpr int kPopupWidth = 200;
constexpr int kPopupHeight = 180;
const QColor kFrameColour(120, 160, 160);
const QColor kTextColour(50, 50, 50);
const QColor kSelectedTextColour(150, 150, 150);
const QColor kSundayColour(200, 0, 0);
const QColor kSundaySelectedColour(200, 120, 120);

// The rectangles of the 42 cells, row by row: the first spans (left, top,
// right, bottom); each next one starts one pixel left of the previous
// cell's right edge, and every row one pixel above the previous bottom.
QRect CellRect(int index, int left, int top, int right, int bottom) {
    const int column = index % 7;
    const int row = index / 7;
    const int width = right - left;
    const int height = bottom - top;
    // For HitRect the width is 27 and the height 20, so columns step 26 and rows 19. Cell 8 (row
    // 1, column 1) therefore spans (34, 64) to (60, 83).
    const int l = left + column * (width - 1);
    const int t = top + row * (height - 1);
    return QRect(QPoint(l, t), QPoint(l + width - 1, t + height - 1));
}

QRect HitRect(int index) {
    return CellRect(index, 8, 45, 35, 65);
}

QRect PaintRect(int index) {
    // The painted boxes sit one pixel right of and below the hit boxes.
    return CellRect(index, 9, 46, 36, 66);
}

} // namespace

// The first day of the week read here comes from the widget's own locale; CreatePopup reads it
// again from the owner's.
CCalendarWnd::CCalendarWnd()
    : QWidget(nullptr, Qt::Popup), m_crBack(0, 0, 0), m_date(CDateTimeValue::GetCurrentTime()),
      m_nDaysInMonth(DaysInMonth(m_date.GetMonth(), m_date.GetYear())),
      m_nFirstDayOfWeek(ReadDateTimeLocaleFormat(locale(), false).firstDayOfWeek) {
    // Paint fills the whole rectangle first, so Qt need not clear the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CCalendarWnd::~CCalendarWnd() = default;

BOOL CCalendarWnd::CreatePopup(DWORD style, int x, int y, CDateTimeEditor* owner) {
    // Without an owner nothing is set up.
    if (owner == nullptr)
        return FALSE;
    m_pOwner = owner;
    setLocale(owner->locale());
    // Must come after setLocale and before CreateButtonsAndFonts, which builds the day names from
    // it.
    m_nFirstDayOfWeek = ReadDateTimeLocaleFormat(locale(), false).firstDayOfWeek;
    move(x, y);
    resize(kPopupWidth, kPopupHeight);
    CreateButtonsAndFonts();
    m_nDaysInMonth = DaysInMonth(m_date.GetMonth(), m_date.GetYear());
    FillDays();
    // Only the WS_VISIBLE bit of style is used.
    if (style & WS_VISIBLE)
        show();
    setFocus();
    return TRUE;
}

void CCalendarWnd::CreateButtonsAndFonts() {
    // Fonts and buttons are each built once. Because of the early return, the day names are filled
    // only on the call that creates the buttons.
    if (m_pHeaderFont == nullptr) {
        m_pHeaderFont = std::make_unique<QFont>(QStringLiteral("Arial"), 9, QFont::Normal);
        m_pDayFont = std::make_unique<QFont>(QStringLiteral("Arial"), 8, QFont::Normal, true);
        m_pTodayFont = std::make_unique<QFont>(QStringLiteral("Arial"), 8, QFont::ExtraBold, true);
        m_pTodayFont->setUnderline(true);
        m_pDayNameFont = std::make_unique<QFont>(QStringLiteral("Arial"), 9, QFont::Normal);
    }
    if (m_btnToday != nullptr)
        return;
    const int r = width();
    auto make = [this](const char* caption, int command, QRect rect, void (CCalendarWnd::*slot)()) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QStringLiteral("calendar%1").arg(command));
        button->setGeometry(rect);
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("commandId", command);
        connect(button, &QPushButton::clicked, this, slot);
        button->show();
        return button;
    };
    // Turns exclusive right and bottom edges into QRect's inclusive corners: rect(5, 5, 30, 20)
    // gives (5, 5) to (29, 19).
    auto rect = [](int l, int t, int rr, int b) { return QRect(QPoint(l, t), QPoint(rr - 1, b - 1)); };
    m_btnToday = make("D", ID_TODAY, rect(5, 5, 30, 20), &CCalendarWnd::OnToday);
    m_btnPrevMonth = make("<", ID_PREV_MONTH, rect(35, 5, 50, 20), &CCalendarWnd::OnPrevMonth);
    // With r = 200 this button spans x 117 to 131.
    m_btnNextMonth = make(">", ID_NEXT_MONTH, rect(r - 83, 5, r - 68, 20), &CCalendarWnd::OnNextMonth);
    m_btnPrevYear = make("<", ID_PREV_YEAR, rect(r - 67, 5, r - 52, 20), &CCalendarWnd::OnPrevYear);
    m_btnNextYear = make(">", ID_NEXT_YEAR, rect(r - 20, 5, r - 5, 20), &CCalendarWnd::OnNextYear);

    for (int c = 0; c < 7; ++c) {
        const int weekday = (c + m_nFirstDayOfWeek) % 7; // 0 Sunday
        // QLocale numbers days 1 for Monday to 7 for Sunday, so weekday 0 (Sunday) is passed as 7.
        m_strDayNames[static_cast<size_t>(c)] =
            locale().dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat);
    }
}

QPushButton* CCalendarWnd::Button(int command) const {
    switch (command) {
    case ID_TODAY:
        return m_btnToday;
    case ID_PREV_MONTH:
        return m_btnPrevMonth;
    case ID_NEXT_MONTH:
        return m_btnNextMonth;
    case ID_PREV_YEAR:
        return m_btnPrevYear;
    case ID_NEXT_YEAR:
        return m_btnNextYear;
    default:
        return nullptr;
    }
}

int CCalendarWnd::FirstDayColumn() const {
    const int sundayBased = DayOfWeek(1, m_date.GetMonth(), m_date.GetYear(), 1);
    // For example, a first of the month on Wednesday (3) with Monday (1) as first day gives (3 - 1
    // + 7) % 7 = 2, the third column. The + 7 keeps the value non-negative.
    return (sundayBased - m_nFirstDayOfWeek + 7) % 7;
}

void CCalendarWnd::FillDays() {
    const QDate today = QDate::currentDate();
    const int d1 = FirstDayColumn();
    const int shownDay = m_date.GetDay();
    const bool thisMonth = m_date.GetMonth() == today.month() && m_date.GetYear() == today.year();
    int n = 0;
    for (int j = 0; j < 42; ++j) {
        CALDAY& cell = m_Days[static_cast<size_t>(j)];
        // Blank cells keep their old nDay, which is why every reader skips state 2.
        if (j < d1 || n >= m_nDaysInMonth) {
            cell.nState = 2;
            cell.bToday = 0;
            continue;
        }
        ++n;
        cell.nDay = n;
        cell.nState = n == shownDay ? 0 : 1;
        // The today mark is set only when the shown month and year are the current ones.
        cell.bToday = thisMonth && n == today.day() ? 1 : 0;
    }
}

QPoint CCalendarWnd::DayCellCentre(int day) const {
    for (int j = 0; j < 42; ++j) {
        const CALDAY& cell = m_Days[static_cast<size_t>(j)];
        if (cell.nState != 2 && cell.nDay == day)
            return HitRect(j).center();
    }
    // (-1, -1) means the day is not in the grid.
    return QPoint(-1, -1);
}

void CCalendarWnd::HitTestDay(QPoint point) {
    int selected = -1;
    for (int j = 0; j < 42; ++j) {
        // The first pass remembers the selected cell and unselects all days, so a click that
        // misses every day can restore that selection below.
        CALDAY& cell = m_Days[static_cast<size_t>(j)];
        if (cell.nState == 0)
            selected = j;
        if (cell.nState != 2)
            cell.nState = 1;
    }
    for (int j = 0; j < 42; ++j) {
        CALDAY& cell = m_Days[static_cast<size_t>(j)];
        if (cell.nState == 2)
            continue;
        if (HitRect(j).contains(point)) {
            cell.nState = 0;
            // SetDay refills the grid from the new date, so the states set here are recomputed.
            SetDay(m_date.GetYear(), m_date.GetMonth(), cell.nDay);
            update();
            CloseUp();
            return;
        }
    }
    if (selected >= 0)
        m_Days[static_cast<size_t>(selected)].nState = 0;
}

void CCalendarWnd::SetDay(int year, int month, int day) {
    const CDateTimeValue date(year, month, day, 0, 0, 0);
    // An impossible date is ignored. m_nDaysInMonth is left as it is, which fits a day picked in
    // the shown month.
    if (!date.IsValid())
        return;
    m_date = date;
    FillDays();
    NotifyOwner();
}

void CCalendarWnd::NotifyOwner() {
    if (m_pOwner == nullptr)
        return;
    m_pOwner->SetDateValue(m_date.DayCount());
    m_pOwner->update();
}

BOOL CCalendarWnd::CloseUp() {
    if (m_pOwner != nullptr) {
        // OnPopupClose may destroy the owner; the QPointer turns null then, and the flag is not
        // written.
        QPointer<CDateTimeEditor> owner = m_pOwner;
        owner->OnPopupClose(FALSE);
        if (owner != nullptr)
            owner->m_fPopupOpen = FALSE;
    }
    return TRUE;
}

void CCalendarWnd::MoveTo(const CDateTimeValue& date) {
    m_date = date;
    m_nDaysInMonth = DaysInMonth(m_date.GetMonth(), m_date.GetYear());
    FillDays();
    NotifyOwner();
}

void CCalendarWnd::Navigate(int day, int month, int year) {
    // The day is clamped to the target month: 31 January moving to February 2006 becomes 28
    // February. Hour and minute are kept and the seconds become 0.
    const int length = DaysInMonth(month, year);
    const CDateTimeValue date(year, month, day > length ? length : day, m_date.GetHour(), m_date.GetMinute(),
                              0);
    // Nothing happens for an invalid date or when the date would not change.
    if (!date.IsValid() || date == m_date)
        return;
    m_nDaysInMonth = length;
    MoveTo(date);
    FillDays();
    update();
}

void CCalendarWnd::OnToday() {
    const QDate today = QDate::currentDate();
    Navigate(today.day(), today.month(), today.year());
}

void CCalendarWnd::OnPrevMonth() {
    const int month = m_date.GetMonth();
    // January wraps to December of the year before.
    Navigate(m_date.GetDay(), month == 1 ? 12 : month - 1,
             month == 1 ? m_date.GetYear() - 1 : m_date.GetYear());
}

void CCalendarWnd::OnNextMonth() {
    const int month = m_date.GetMonth();
    // December wraps to January of the next year.
    Navigate(m_date.GetDay(), month == 12 ? 1 : month + 1,
             month == 12 ? m_date.GetYear() + 1 : m_date.GetYear());
}

void CCalendarWnd::OnPrevYear() {
    // 29 February 2004 goes to 28 February 2003 through the clamp in Navigate.
    Navigate(m_date.GetDay(), m_date.GetMonth(), m_date.GetYear() - 1);
}

void CCalendarWnd::OnNextYear() {
    Navigate(m_date.GetDay(), m_date.GetMonth(), m_date.GetYear() + 1);
}

void CCalendarWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // The point is in local coordinates; a popup also receives presses outside itself, and those
    // close it.
    if (rect().contains(point))
        HitTestDay(point);
    else
        CloseUp();
}

// Empty, so moves and keys change nothing in the calendar.
void CCalendarWnd::mouseMoveEvent(QMouseEvent*) {}

void CCalendarWnd::keyPressEvent(QKeyEvent*) {}

void CCalendarWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

void CCalendarWnd::Paint(QPainter& painter) {
    const int r = width();
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(rect(), m_crBack);
    // Frame.
    painter.setPen(QPen(kFrameColour, 1));
    painter.setBrush(m_crBack);
    // The frame starts at y 4, below the top of the header band.
    painter.drawRect(QRect(QPoint(0, 4), QPoint(r - 1, height() - 1)));
    // Header band: a raised, flat edge with its middle filled.
    const QRect band(QPoint(0, 0), QPoint(r - 1, 23));
    painter.fillRect(band, face);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(band.topLeft(), band.topRight());
    painter.drawLine(band.topLeft(), band.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    painter.drawLine(band.topRight(), band.bottomRight());

    // Before CreateButtonsAndFonts the fonts are null, so only the frame, band and grid boxes are
    // drawn.
    if (m_pHeaderFont != nullptr) {
        painter.setFont(*m_pHeaderFont);
        painter.setPen(kTextColour);
        const QString month = m_date.Format("%B", locale());
        const QString year = m_date.Format("%Y", locale());
        const QFontMetrics header(*m_pHeaderFont);
        // The month is centred on x 83 and the year ends 20 pixels from the right edge.
        painter.drawText(83 - header.horizontalAdvance(month) / 2, 4 + header.ascent(), month);
        painter.drawText(r - 20 - header.horizontalAdvance(year), 4 + header.ascent(), year);

        painter.setFont(*m_pDayNameFont);
        painter.setPen(kFrameColour);
        const QFontMetrics names(*m_pDayNameFont);
        for (int c = 0; c < 7; ++c) {
            const QString& name = m_strDayNames[static_cast<size_t>(c)];
            // The names step 26 pixels, the same as the grid columns.
            painter.drawText(20 + 26 * c - names.horizontalAdvance(name) / 2, 28 + names.ascent(), name);
        }
    }
    painter.setPen(QPen(kFrameColour, 1));
    painter.drawLine(5, 42, r - 5, 42);

    for (int j = 0; j < 42; ++j) {
        const CALDAY& cell = m_Days[static_cast<size_t>(j)];
        const QRect box = PaintRect(j);
        painter.fillRect(box, face);
        const bool selected = cell.nState == 0;
        // Sunken edge for the selected cell, etched for the others.
        painter.setPen(palette().color(selected ? QPalette::Dark : QPalette::Mid));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        // Blank cells get a box but no number.
        if (cell.nState == 2 || m_pDayFont == nullptr)
            continue;
        QColor text = selected ? kSelectedTextColour : kTextColour;
        // Column c shows weekday (c + first day) % 7, where 0 is Sunday.
        if ((j % 7 + m_nFirstDayOfWeek) % 7 == 0) // Sunday
            text = selected ? kSundaySelectedColour : kSundayColour;
        const QFont& font = cell.bToday ? *m_pTodayFont : *m_pDayFont;
        painter.setFont(font);
        painter.setPen(text);
        const QString number = QString::number(cell.nDay);
        const QFontMetrics metrics(font);
        // The number is centred across the box and starts 3 pixels below its top.
        painter.drawText(box.center().x() - metrics.horizontalAdvance(number) / 2,
                         box.top() + 3 + metrics.ascent(), number);
    }
}
