#include "settings/search/CEventPage.h"

CEventPage::CEventPage() : CSettingsPage(333, "Search List") {}

BOOL CEventPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void CEventPage::StoreLocalOptions(SettingsLocalOptions& options) {
    (void)options; // the stand-in marks nothing changed
}
