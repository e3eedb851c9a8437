#include "settings/record/DVRRecordPage.h"

DVRRecordPage::DVRRecordPage() : CSettingsPage(347, "Record Setting") {}

BOOL DVRRecordPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void DVRRecordPage::GetValues(RecordSettingPageValues& v) {
    // Without controls the page hands back what it was given.
    v.fActive = FALSE;
}
