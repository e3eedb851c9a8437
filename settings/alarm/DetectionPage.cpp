#include "settings/alarm/DetectionPage.h"

DetectionPage::DetectionPage() : CSettingsPage(323, "Detection") {}

BOOL DetectionPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void DetectionPage::GetValues(DetectionPageValues& v) {
    // Without controls the page hands back what it was given.
    v = DetectionPageValues{};
}
