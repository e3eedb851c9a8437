// The "Alarm List" page of the settings window (dialog 301).
#pragma once

#include "settings/SettingsPage.h"

class AlarmDataPage : public CSettingsPage {
    Q_OBJECT
  public:
    AlarmDataPage();

  protected:
    BOOL OnInitDialog() override;
};
