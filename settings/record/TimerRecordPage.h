// The "Timer Record" page of the settings window (dialog 344): a DVR's seven
// timer rows, each a day choice with a start and an end time, kept in the
// DVRREC section. Only the DVR family with firmware "1058" or newer has it.
#pragma once

#include "settings/SettingsPage.h"

class QComboBox;
class QTimeEdit;

class TimerRecordPage : public CSettingsPage {
    Q_OBJECT
  public:
    TimerRecordPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(TimerRecordPageValues& v);

    static constexpr int kRows = 7;
    bool IsActive() const { return m_fActive; }
    QComboBox* m_cboDay[kRows] = {};  // 1195 .. 1201
    QTimeEdit* m_dtStart[kRows] = {}; // 1479, 1481, ..
    QTimeEdit* m_dtEnd[kRows] = {};   // 1480, 1482, ..
    BYTE m_byDay[kRows] = {};
    WORD m_wStart[kRows] = {};
    WORD m_wEnd[kRows] = {};

  protected:
    BOOL OnInitDialog() override;

  private:
    bool m_fBuilt = false;
    bool m_fActive = false;
    // A time the device holds that is no clock time: kept unless the operator
    // sets the picker.
    bool m_fStartTouched[kRows] = {}, m_fEndTouched[kRows] = {};
};

// A timer time (hour x 256 + minute) that is a clock time.
bool IsTimerTime(WORD t);
