// The "Network" page of the settings window (dialog 256).
#pragma once

#include "settings/SettingsPage.h"

class NetworkConfigPage : public CSettingsPage {
    Q_OBJECT
  public:
    NetworkConfigPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(NetworkPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
