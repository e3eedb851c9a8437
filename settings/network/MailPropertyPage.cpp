#include "settings/network/MailPropertyPage.h"

MailPropertyPage::MailPropertyPage() : CSettingsPage(269, "Mail") {}

BOOL MailPropertyPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void MailPropertyPage::GetValues(MailPageValues& v) {
    // Without controls the page hands back what it was given.
    const LoadedValues_Struct& l = Loaded();
    v.strSender = l.strMailFrom;
    v.strSMTPServer = l.strSMTPServer;
    v.strVerifyPassword = l.strVerifyPassword;
    v.strVerifyUser = l.strVerifyUser;
    v.bVerify = l.bVerify;
    v.fRecipientsChanged = FALSE;
}
