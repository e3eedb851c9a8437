#include "settings/network/CDNSPage.h"

CDNSPage::CDNSPage() : CSettingsPage(312, "DDNS") {}

BOOL CDNSPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void CDNSPage::GetValues(DDNSPageValues& v) {
    // Without controls the page hands back what it was given.
    const LoadedValues_Struct& l = Loaded();
    v.dwDNSServer = l.dwDNSServer;
    v.dwAutoDNS = l.dwAutoDNS;
    v.dwDDNSOn = l.dwDDNSOn;
    v.strUser = l.strDDNSUser;
    v.strPassword = l.strDDNSPassword;
    v.strDomain = l.strDDNSDomain;
    v.dwProvider = l.dwDDNSProvider;
}
