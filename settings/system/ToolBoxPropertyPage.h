// The "General" page of the settings window (dialog 277).
#pragma once

#include "settings/SettingsPage.h"

class ToolBoxPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    ToolBoxPropertyPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(GeneralPageValues& v);
    void StoreLocalOptions(SettingsLocalOptions& options) override;

  protected:
    BOOL OnInitDialog() override;
};
