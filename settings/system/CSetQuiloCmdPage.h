// The "Video Setting" page of the settings window (dialog 306).
#pragma once

#include "settings/SettingsPage.h"

class CSetQuiloCmdPage : public CSettingsPage {
    Q_OBJECT
  public:
    CSetQuiloCmdPage();

  protected:
    BOOL OnInitDialog() override;
};
