// The "Record Setting" page of the settings window (dialog 347).
#pragma once

#include "settings/SettingsPage.h"

class DVRRecordPage : public CSettingsPage {
    Q_OBJECT
  public:
    DVRRecordPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(RecordSettingPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
