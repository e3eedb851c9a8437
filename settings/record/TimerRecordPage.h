// The "Timer Record" page of the settings window (dialog 344).
#pragma once

#include "settings/SettingsPage.h"

class TimerRecordPage : public CSettingsPage {
    Q_OBJECT
  public:
    TimerRecordPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(TimerRecordPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
