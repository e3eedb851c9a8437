#include "settings/system/CPeripheralPage.h"

CPeripheralPage::CPeripheralPage() : CSettingsPage(275, "Peripheral") {}

BOOL CPeripheralPage::OnInitDialog() {
    // The page's controls are not built yet: it shows an empty page.
    return TRUE;
}

void CPeripheralPage::GetValues(PeripheralPageValues& v) {
    // Without controls the page hands back what it was given.
    const LoadedValues_Struct& l = Loaded();
    v.dwPeri1ID = l.dwPeri1ID;
    v.dwPeri2ID = l.dwPeri2ID;
    v.dwPeri1Model = l.dwPeri1Model;
    v.dwPeri2Model = l.dwPeri2Model;
    v.dwPeri1Baud = l.dwPeri1Baud;
    v.dwPeri2Baud = l.dwPeri2Baud;
}
