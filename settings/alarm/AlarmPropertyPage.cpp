#include "settings/alarm/AlarmPropertyPage.h"

AlarmPropertyPage::AlarmPropertyPage() : CSettingsPage(286, "Alarm") {}

BOOL AlarmPropertyPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void AlarmPropertyPage::GetValues(AlarmPageValues& v) {
    // Without controls the page hands back what it was given.
    const LoadedValues_Struct& l = Loaded();
    v.bAlarmMethod = l.bAlarmMethod;
    v.bImageResolution = l.bImageResolution;
    v.bPostIndex = l.bPostIndex;
    v.bAlarmVideoSource = l.bAlarmVideoSource;
    v.iDurationIndex = int(l.dwAlarmDuration);
}

void AlarmPropertyPage::StoreLocalOptions(SettingsLocalOptions& options) {
    (void)options; // the stand-in keeps the values it was opened with
}
