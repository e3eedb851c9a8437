#include "settings/system/COnlineUserPage.h"

COnlineUserPage::COnlineUserPage() : CSettingsPage(293, "Online User Info") {}

BOOL COnlineUserPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}
