#include "settings/alarm/CAlarmTriggerPage.h"

CAlarmTriggerPage::CAlarmTriggerPage() : CSettingsPage(291, "R.E.T.R.") {}

BOOL CAlarmTriggerPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void CAlarmTriggerPage::StoreLocalOptions(SettingsLocalOptions& options) {
    (void)options;
}
