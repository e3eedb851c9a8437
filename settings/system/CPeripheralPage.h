// The "Peripheral" page of the settings window (dialog 275).
#pragma once

#include "settings/SettingsPage.h"

class CPeripheralPage : public CSettingsPage {
    Q_OBJECT
  public:
    CPeripheralPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(PeripheralPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
