// The "File Path" page of the settings window (dialog 279).
#pragma once

#include "settings/SettingsPage.h"

class RecordPage : public CSettingsPage {
    Q_OBJECT
  public:
    RecordPage();
    void StoreLocalOptions(SettingsLocalOptions& options) override;

  protected:
    BOOL OnInitDialog() override;
};
