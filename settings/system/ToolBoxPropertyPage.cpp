#include "settings/system/ToolBoxPropertyPage.h"

ToolBoxPropertyPage::ToolBoxPropertyPage() : CSettingsPage(277, "General") {}

BOOL ToolBoxPropertyPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void ToolBoxPropertyPage::GetValues(GeneralPageValues& v) {
    // Without controls the page hands back what it was given.
    const LoadedValues_Struct& l = Loaded();
    v.strTitle = l.strTitle;
    v.strCH1Name = l.strCH1Name;
    v.strCH2Name = l.strCH2Name;
}

void ToolBoxPropertyPage::StoreLocalOptions(SettingsLocalOptions& options) {
    (void)options; // the stand-in keeps the index it was opened with
}
