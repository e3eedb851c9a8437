#include "settings/network/CSNTPPage.h"

CSNTPPage::CSNTPPage() : CSettingsPage(309, "Server Time Config") {}

BOOL CSNTPPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void CSNTPPage::GetValues(SNTPPageValues& v) {
    // Without controls the page hands back what it was given.
    const LoadedValues_Struct& l = Loaded();
    v.bAutoSNTP = l.bAutoSNTP;
    v.strServer = l.strSNTPServer;
    v.iTimeZone = int(l.dwTimeZone);
    v.bTimeMode = l.bTimeMode;
}
