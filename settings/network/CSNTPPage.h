// The "Server Time Config" page of the settings window (dialog 309).
#pragma once

#include "settings/SettingsPage.h"

class CSNTPPage : public CSettingsPage {
    Q_OBJECT
  public:
    CSNTPPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(SNTPPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
