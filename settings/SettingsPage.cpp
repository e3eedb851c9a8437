/*
 * Base behaviour shared by the settings pages. The owning window is found by casting the page's
 * sheet. Loaded and LocalOptions fall back to static default-built values when the page is in no
 * such window, so callers always get a valid reference.
 */
#include "settings/SettingsPage.h"

#include <utility>

#include "settings/MySystemDialog.h"

CSettingsPage::CSettingsPage(UINT nIDTemplate, std::string caption)
    : CPropertyPage(nIDTemplate, std::move(caption)) {}

MySystemDialog* CSettingsPage::SystemDialog() const {
    return dynamic_cast<MySystemDialog*>(Sheet());
}

const LoadedValues_Struct& CSettingsPage::Loaded() const {
    static const LoadedValues_Struct none;
    const MySystemDialog* dialog = SystemDialog();
    return dialog ? dialog->LoadedValues() : none;
}

const SettingsLocalOptions& CSettingsPage::LocalOptions() const {
    static const SettingsLocalOptions none;
    const MySystemDialog* dialog = SystemDialog();
    return dialog ? dialog->m_LocalOptions : none;
}

// Pages that keep no local options inherit this empty default.
void CSettingsPage::StoreLocalOptions(SettingsLocalOptions&) {}
