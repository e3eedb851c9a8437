#include "settings/backup/DownloadFilePage.h"

DownloadFilePage::DownloadFilePage() : CSettingsPage(330, "Network Backup") {}

BOOL DownloadFilePage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void DownloadFilePage::StoreLocalOptions(SettingsLocalOptions& options) {
    (void)options; // the stand-in keeps the values it was opened with
}
