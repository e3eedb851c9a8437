// The "Account" page of the settings window (dialog 273).
#pragma once

#include "settings/SettingsPage.h"

class AccountPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    AccountPropertyPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(AccountPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
