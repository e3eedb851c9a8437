// The "Network Backup" page of the settings window (dialog 330).
#pragma once

#include "settings/SettingsPage.h"

class DownloadFilePage : public CSettingsPage {
    Q_OBJECT
  public:
    DownloadFilePage();
    void StoreLocalOptions(SettingsLocalOptions& options) override;

  protected:
    BOOL OnInitDialog() override;
};
