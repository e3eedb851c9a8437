#include "settings/system/CameraPage.h"

CameraPage::CameraPage() : CSettingsPage(326, "DVR") {}

BOOL CameraPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void CameraPage::GetValues(CameraPageValues& v) {
    // Without controls the page hands back what it was given.
    v = CameraPageValues{};
}
