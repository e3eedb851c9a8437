// The base of every page of the settings window. A page reads what it shows
// from the window's loaded values (Loaded()) and its local options
// (LocalOptions()) when its window is created (OnInitDialog); at APPLY the
// window asks a page that has a window for its values (each page's GetValues,
// see PageValues.h) and for its local options (StoreLocalOptions).
#pragma once

#include <string>

#include "services/config/LoadedValues.h"
#include "services/config/PageValues.h"
#include "settings/sheet/CPropertyPage.h"

class MySystemDialog;

class CSettingsPage : public CPropertyPage {
    Q_OBJECT
  public:
    CSettingsPage(UINT nIDTemplate, std::string caption);

    // The settings window the page was added to; nullptr for a page never added.
    MySystemDialog* SystemDialog() const;
    // The window's loaded values (all zero for a page never added).
    const LoadedValues_Struct& Loaded() const;
    // The client options the window was opened with.
    const SettingsLocalOptions& LocalOptions() const;
    // APPLY: the page's part of the local options, from its controls.
    virtual void StoreLocalOptions(SettingsLocalOptions& options);
};
