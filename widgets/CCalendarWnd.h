// The month calendar popup of the date-time editor: six weeks of one month,
// buttons for today, the previous and next month and year, and a click on a
// day hands that date to the owning editor.
#pragma once

#include "platform/WinTypes.h"
#include "widgets/CDateTimeValue.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class CDateTimeEditor;
class QFont;
class QPushButton;

class CCalendarWnd : public QWidget {
    Q_OBJECT
  public:
    struct CALDAY {
        int nDay = 0;
        int nState = 2; // 0 selected day, 1 other day of the month, 2 empty cell
        BYTE bToday = 0;
    };
    enum Command : int {
        ID_TODAY = 8580,
        ID_PREV_MONTH = 8581,
        ID_NEXT_MONTH = 8582,
        ID_PREV_YEAR = 8583,
        ID_NEXT_YEAR = 8584,
    };
    static constexpr DWORD WS_VISIBLE = 0x10000000;

    CCalendarWnd();
    ~CCalendarWnd() override;

    // Creates the popup at (x, y) (screen coordinates) for owner, which must
    // be given; shown when style holds WS_VISIBLE. The month shown is that of
    // GetDate().
    BOOL CreatePopup(DWORD style, int x, int y, CDateTimeEditor* owner);
    void SetBackColor(QColor colour) { m_crBack = colour; }
    CDateTimeValue& GetDate() { return m_date; }

    const std::array<CALDAY, 42>& Days() const { return m_Days; }
    int DaysInMonthShown() const { return m_nDaysInMonth; }
    int FirstDayOfWeek() const { return m_nFirstDayOfWeek; }
    const std::array<QString, 7>& DayNames() const { return m_strDayNames; }
    // The grid column (0 .. 6) of the first of the shown month; the columns
    // follow the weekday names.
    int FirstDayColumn() const;
    // The centre of the cell that shows day (1 .. days in the month), in
    // client coordinates; (-1, -1) when no cell shows it.
    QPoint DayCellCentre(int day) const;
    QPushButton* Button(int command) const;

    void OnToday();
    void OnPrevMonth();
    void OnNextMonth();
    void OnPrevYear();
    void OnNextYear();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateButtonsAndFonts();
    void FillDays();
    void HitTestDay(QPoint point);
    void SetDay(int year, int month, int day);
    void NotifyOwner();
    BOOL CloseUp();
    void MoveTo(const CDateTimeValue& date);
    void Navigate(int day, int month, int year);
    void Paint(QPainter& painter);

    std::unique_ptr<QFont> m_pHeaderFont;
    std::unique_ptr<QFont> m_pDayNameFont;
    std::unique_ptr<QFont> m_pDayFont;
    std::unique_ptr<QFont> m_pTodayFont;
    QColor m_crBack;
    QPointer<CDateTimeEditor> m_pOwner;
    CDateTimeValue m_date;
    std::array<CALDAY, 42> m_Days{};
    int m_nDaysInMonth;
    int m_nFirstDayOfWeek;
    std::array<QString, 7> m_strDayNames;
    QPushButton* m_btnPrevMonth = nullptr;
    QPushButton* m_btnNextMonth = nullptr;
    QPushButton* m_btnPrevYear = nullptr;
    QPushButton* m_btnNextYear = nullptr;
    QPushButton* m_btnToday = nullptr;
};
