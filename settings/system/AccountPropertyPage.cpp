#include "settings/system/AccountPropertyPage.h"

AccountPropertyPage::AccountPropertyPage() : CSettingsPage(273, "Account") {}

BOOL AccountPropertyPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void AccountPropertyPage::GetValues(AccountPageValues& v) {
    // Without controls the page hands back what it was given.
    v.fAccountsChanged = FALSE;
    v.bMaxUser = Loaded().bMaxUser;
}
