// The "Search List" page of the settings window (dialog 333).
#pragma once

#include "settings/SettingsPage.h"

class CEventPage : public CSettingsPage {
    Q_OBJECT
  public:
    CEventPage();
    void StoreLocalOptions(SettingsLocalOptions& options) override;

  protected:
    BOOL OnInitDialog() override;
};
