// A one-line date and time field: day, month, year and (optionally) hour,
// minute, second and the morning/afternoon designator, in the order and
// with the separators of the widget's locale. A field is picked with the
// mouse or the arrow keys and changed by digits, letters, the arrow keys or
// the spin control; the dropdown button opens the month calendar. The
// editor never holds a date that does not exist.
#pragma once

#include "platform/WinTypes.h"
#include "widgets/CDateTimeValue.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class CCalendarWnd;
class CIconButton;
class CUpDownControl;
class QFont;

class CDateTimeEditor : public QWidget {
    Q_OBJECT
    friend class CCalendarWnd;

  public:
    enum ControlId : int { ID_DROPDOWN = 8585, ID_SPIN = 8586 };

    explicit CDateTimeEditor(QWidget* parent = nullptr);
    CDateTimeEditor(BOOL includeTime, QWidget* parent);
    ~CDateTimeEditor() override;

    // A day count that makes no valid date is ignored.
    void SetDateValue(double dayCount);
    // Year, month and day, with hour and minute when the time is shown;
    // seconds always 0.
    double GetDateValue() const;
    BOOL OnPopupOpen() { return TRUE; }
    // Hides the calendar popup.
    BOOL OnPopupClose(BOOL);
    void RecalcLayout();

    const CDateTimeValue& Date() const { return m_date; }
    int FieldCount() const { return m_nFieldCount; }
    int FieldKind(int index) const;
    int CurrentField() const { return m_nCurField; }
    int CurrentKind() const { return m_nCurKind; }
    int PendingDigit() const { return m_nPendingDigit; }
    BOOL Is24Hour() const { return m_f24Hour; }
    BOOL IsPopupOpen() const { return m_fPopupOpen; }
    const QString& DateSeparator() const { return m_strDateSep; }
    const QString& TimeSeparator() const { return m_strTimeSep; }
    // The field's rectangle (with its separator); an empty rectangle for an
    // index outside 0 .. count - 1.
    QRect GetFieldRect(int index) const;
    CCalendarWnd* Calendar() const { return m_pCalendar; }
    CIconButton* DropDownButton() const { return m_btnDropDown; }
    CUpDownControl* Spin() const { return m_Spin; }
    int BeepCount() const { return m_nBeepCount; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Create();
    void FindWidestMonth();
    void ReadLocaleFormat();
    QString FieldText(int kind, const CDateTimeValue& date) const;
    QString SeparatorAfter(int index) const;
    int FieldRight(int index, const CDateTimeValue& date) const;
    int HitTestField(QPoint point) const;
    void OnDropDown();
    void OnSpin(int delta);

    void EnterDigit(int digit);
    void EnterMonthLetter(QChar key);
    void EnterAmPmLetter(QChar key);
    void StepField(int delta);
    void JumpToLimit(bool first);
    void PrevField();
    void NextField();
    bool Store(const CDateTimeValue& date);
    void RepaintField(int index);
    void Beep();

    QWidget* m_hParentWnd = nullptr;
    CDateTimeValue m_date;
    CDateTimeValue m_dtSample;
    CIconButton* m_btnDropDown = nullptr;
    CUpDownControl* m_Spin = nullptr;
    QString m_strDateSep;
    QString m_strTimeSep;
    std::array<int, 7> m_nFieldKind{};
    int m_nCurKind = 0;
    BOOL m_f24Hour = TRUE;
    int m_nFieldCount = 0;
    QString m_strAM;
    QString m_strPM;
    int m_nWidth = 0;
    int m_nHeight = 0;
    QRect m_rcText;
    std::unique_ptr<QFont> m_pFont;
    BOOL m_fFocused = FALSE;
    int m_nCurField = 0;
    int m_nPendingDigit = -1;
    BOOL m_fPopupOpen = FALSE;
    BOOL m_fIncludeTime = TRUE;
    QPointer<CCalendarWnd> m_pCalendar;
    int m_nBeepCount = 0;
};
