// The "Peripheral" page of the settings window (dialog 288).
#pragma once

#include "settings/SettingsPage.h"

class CK7SPeripheral : public CSettingsPage {
    Q_OBJECT
  public:
    CK7SPeripheral();

  protected:
    BOOL OnInitDialog() override;
};
