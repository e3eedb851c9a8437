// The "R.E.T.R." page of the settings window (dialog 291).
#pragma once

#include "settings/SettingsPage.h"

class CAlarmTriggerPage : public CSettingsPage {
    Q_OBJECT
  public:
    CAlarmTriggerPage();
    void StoreLocalOptions(SettingsLocalOptions& options) override;

  protected:
    BOOL OnInitDialog() override;
};
