// The "Online User Info" page: the users logged in to the device (section
// ONLINE); "Info Refresh" reads the section again.
#pragma once

#include "settings/SettingsPage.h"

class QTreeWidget;

class COnlineUserPage : public CSettingsPage {
    Q_OBJECT
  public:
    COnlineUserPage();

    BOOL OnInitDialog() override;
    // "Info \nRefresh" (1311).
    void OnRefresh();

    WORD m_wCount = 0;
    QTreeWidget* m_lcUsers = nullptr;

  private:
    void FillRows();
    bool WithChannel() const;
};
