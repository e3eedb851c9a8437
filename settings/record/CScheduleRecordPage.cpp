#include "settings/record/CScheduleRecordPage.h"

CScheduleRecordPage::CScheduleRecordPage() : CSettingsPage(298, "Schedule Record") {}

BOOL CScheduleRecordPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}
