#include "settings/system/CSetQuiloCmdPage.h"

CSetQuiloCmdPage::CSetQuiloCmdPage() : CSettingsPage(306, "Video Setting") {}

BOOL CSetQuiloCmdPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}
