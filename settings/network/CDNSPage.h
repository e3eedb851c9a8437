// The "DDNS" page of the settings window (dialog 312).
#pragma once

#include "settings/SettingsPage.h"

class CDNSPage : public CSettingsPage {
    Q_OBJECT
  public:
    CDNSPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(DDNSPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
