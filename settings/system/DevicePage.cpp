#include "settings/system/DevicePage.h"

DevicePage::DevicePage() : CSettingsPage(320, "Device") {}

BOOL DevicePage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void DevicePage::GetValues(DevicePageValues& v) {
    // Without controls the page hands back what it was given.
    v.fChanged = FALSE;
}
