// The "Mail" page of the settings window (dialog 269).
#pragma once

#include "settings/SettingsPage.h"

class MailPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    MailPropertyPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(MailPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
