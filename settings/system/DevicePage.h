// The "Device" page of the settings window (dialog 320).
#pragma once

#include "settings/SettingsPage.h"

class DevicePage : public CSettingsPage {
    Q_OBJECT
  public:
    DevicePage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(DevicePageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
