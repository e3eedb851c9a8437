#include "settings/record/RecordPage.h"

RecordPage::RecordPage() : CSettingsPage(279, "File Path") {}

BOOL RecordPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void RecordPage::StoreLocalOptions(SettingsLocalOptions& options) {
    (void)options; // the stand-in keeps the paths it was opened with
}
