/*
 * Default hooks accept everything, and the window flag makes sure OnInitDialog runs once per sheet
 * window and OnDestroyPage once per teardown.
 */
#include "settings/sheet/CPropertyPage.h"

#include <utility>

#include "settings/sheet/CTreePropSheet.h"

CPropertyPage::CPropertyPage(UINT nIDTemplate, std::string caption)
    : m_nIDTemplate(nIDTemplate), m_strCaption(std::move(caption)) {
    // A page starts hidden; only the sheet's activation shows it.
    hide();
}

CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnInitDialog() {
    return TRUE;
}

BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return TRUE;
}

void CPropertyPage::OnDestroyPage() {}

void CPropertyPage::AttachToSheet(CTreePropSheet* sheet) {
    m_pSheet = sheet;
    setParent(sheet);
    hide();
}

BOOL CPropertyPage::CreatePageWindow() {
    if (m_fHasWindow)
        return TRUE;
    // hasWindow() is already true inside OnInitDialog; a FALSE result resets it, so a later
    // activation builds the page again.
    m_fHasWindow = true;
    if (!OnInitDialog()) {
        m_fHasWindow = false;
        return FALSE;
    }
    return TRUE;
}

void CPropertyPage::DestroyPageWindow() {
    if (!m_fHasWindow)
        return;
    OnDestroyPage();
    hide();
    m_fHasWindow = false;
}
