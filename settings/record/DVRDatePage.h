// The "Date" page of the settings window (dialog 343).
#pragma once

#include "settings/SettingsPage.h"

class DVRDatePage : public CSettingsPage {
    Q_OBJECT
  public:
    DVRDatePage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(DvrDatePageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
