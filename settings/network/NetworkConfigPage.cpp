#include "settings/network/NetworkConfigPage.h"

NetworkConfigPage::NetworkConfigPage() : CSettingsPage(256, "Network") {}

BOOL NetworkConfigPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void NetworkConfigPage::GetValues(NetworkPageValues& v) {
    // Without controls the page hands back what it was given.
    const LoadedValues_Struct& l = Loaded();
    v.dwIPAddress = l.dwIPAddress;
    v.dwGateway = l.dwGateway;
    v.dwNetMask = l.dwNetMask;
    v.dwWebPort = l.wWebPort;
    v.bIPType = l.bIPType;
    v.dwBitRate = l.dwBitRate;
    v.strPPPoEUser = l.strPPPoEUser;
    v.strPPPoEPassword = l.strPPPoEPassword;
}
