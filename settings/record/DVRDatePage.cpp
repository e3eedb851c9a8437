#include "settings/record/DVRDatePage.h"

DVRDatePage::DVRDatePage() : CSettingsPage(343, "Date") {}

BOOL DVRDatePage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void DVRDatePage::GetValues(DvrDatePageValues& v) {
    // Without controls the page hands back what it was given.
    v.fActive = FALSE;
}
