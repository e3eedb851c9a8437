// The "Online User Info" page of the settings window (dialog 293).
#pragma once

#include "settings/SettingsPage.h"

class COnlineUserPage : public CSettingsPage {
    Q_OBJECT
  public:
    COnlineUserPage();

  protected:
    BOOL OnInitDialog() override;
};
