// The "Schedule Record" page of the settings window (dialog 298).
#pragma once

#include "settings/SettingsPage.h"

class CScheduleRecordPage : public CSettingsPage {
    Q_OBJECT
  public:
    CScheduleRecordPage();

  protected:
    BOOL OnInitDialog() override;
};
