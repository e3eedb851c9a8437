// The "DVR" page of the settings window (dialog 326).
#pragma once

#include "settings/SettingsPage.h"

class CameraPage : public CSettingsPage {
    Q_OBJECT
  public:
    CameraPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(CameraPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
