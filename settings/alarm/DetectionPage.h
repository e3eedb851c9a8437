// The "Detection" page of the settings window (dialog 323).
#pragma once

#include "settings/SettingsPage.h"

class DetectionPage : public CSettingsPage {
    Q_OBJECT
  public:
    DetectionPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(DetectionPageValues& v);

  protected:
    BOOL OnInitDialog() override;
};
