// The "Alarm" page of the settings window (dialog 286).
#pragma once

#include "settings/SettingsPage.h"

class AlarmPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    AlarmPropertyPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(AlarmPageValues& v);
    void StoreLocalOptions(SettingsLocalOptions& options) override;

  protected:
    BOOL OnInitDialog() override;
};
