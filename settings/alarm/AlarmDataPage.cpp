#include "settings/alarm/AlarmDataPage.h"

AlarmDataPage::AlarmDataPage() : CSettingsPage(301, "Alarm List") {}

BOOL AlarmDataPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}
