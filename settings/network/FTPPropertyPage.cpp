#include "settings/network/FTPPropertyPage.h"

FTPPropertyPage::FTPPropertyPage() : CSettingsPage(271, "FTP") {}

BOOL FTPPropertyPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void FTPPropertyPage::GetValues(FTPPageValues& v) {
    // Without controls the page hands back what it was given.
    const LoadedValues_Struct& l = Loaded();
    v.strServer = l.strFTPServer;
    v.strUser = l.strFTPUser;
    v.strPassword = l.strFTPPassword;
    v.strDirectory = l.strFTPDirectory;
    v.wPort = l.wFTPPort;
}
