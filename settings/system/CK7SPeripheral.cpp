#include "settings/system/CK7SPeripheral.h"

CK7SPeripheral::CK7SPeripheral() : CSettingsPage(288, "Peripheral") {}

BOOL CK7SPeripheral::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}
