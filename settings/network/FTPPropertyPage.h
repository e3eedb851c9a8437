// The "FTP" page of the settings window (dialog 271).
#pragma once

#include "settings/SettingsPage.h"

class FTPPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    FTPPropertyPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(FTPPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
