#include "settings/record/TimerRecordPage.h"

TimerRecordPage::TimerRecordPage() : CSettingsPage(344, "Timer Record") {}

BOOL TimerRecordPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void TimerRecordPage::GetValues(TimerRecordPageValues& v) {
    // Without controls the page hands back what it was given.
    v.fActive = FALSE;
}
