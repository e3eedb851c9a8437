// The "Date" page of the settings window (dialog 343): a DVR's clock, its
// date display format and its daylight-saving rule, read with
// "/GetDvrDate.cgi" when the page is first shown. Only the DVR family with
// firmware "1058" or newer has it; an inactive page, or one whose read
// failed, shows its controls disabled and leaves nothing for APPLY.
#pragma once

#include "settings/SettingsPage.h"
#include "settings/record/HourMinuteEdit.h"

class QComboBox;
class QDateEdit;
class QRadioButton;
class QTimeEdit;

class DVRDatePage : public CSettingsPage {
    Q_OBJECT
  public:
    DVRDatePage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(DvrDatePageValues& v);

    // The date picker's display format for a format choice.
    static QString DateFormatOf(int format);

    bool IsActive() const { return m_fActive; }
    DvrDate_Struct m_DvrDate; // as read
    BYTE m_byDaylightOn = 0;
    QDateEdit* m_dtDate = nullptr;    // 1480
    QTimeEdit* m_dtClock = nullptr;   // 1481
    QComboBox* m_cboFormat = nullptr; // 1195
    QRadioButton* m_radOn = nullptr;  // 1482
    QRadioButton* m_radOff = nullptr; // 1483
    QComboBox *m_cboStartWeek = nullptr, *m_cboStartDay = nullptr,
              *m_cboStartMonth = nullptr;                                                // 1497 1504 1505
    QComboBox *m_cboEndWeek = nullptr, *m_cboEndDay = nullptr, *m_cboEndMonth = nullptr; // 1500 1506 1507
    HourMinuteEdit* m_dtStart = nullptr;                                                 // 1499
    HourMinuteEdit* m_dtEnd = nullptr;                                                   // 1502
    HourMinuteEdit* m_dtAdjust = nullptr;                                                // 1503

  protected:
    BOOL OnInitDialog() override;

  private:
    void BuildControls();
    void ShowValues();
    void SetControlsEnabled(bool on);
    bool m_fBuilt = false;
    bool m_fActive = false;
};
