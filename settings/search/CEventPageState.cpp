/*
 * Maps the device's present disks to combo entries both ways, tracks the chosen disk, list kind
 * and maximum, and writes back only what the operator changed. Load must run before
 * SelectedDiskNumber or DownloadRequest can return a disk.
 */
#include "settings/search/CEventPageState.h"

#include <algorithm>

#include "core/config/CSettingRecord.h"
#include "core/config/TextHelpers.h"

CEventPageState::CEventPageState() {
    // Both tables use 0xFF for no mapping until Load fills them.
    m_byComboOfDisk.fill(0xFF);
    m_byDiskOfCombo.fill(0xFF);
}

void CEventPageState::Load(const DvrDiskMap& map, const CSettingRecord& settings) {
    Load(map, settings.m_bSearchListType, settings.m_wSearchListHDD, settings.m_wSearchListMaxNumber);
}

void CEventPageState::Load(const DvrDiskMap& map, BYTE bSavedType, WORD wSavedHDD, WORD wSavedMax) {
    m_DiskMap = map;
    m_DiskNames.clear();
    m_byComboOfDisk.fill(0xFF);
    m_byDiskOfCombo.fill(0xFF);
    // Combo order follows PresentDisks: disks 2 and 5 become entries 0 and 1, with
    // m_byComboOfDisk[5] = 1 and m_byDiskOfCombo[1] = 5.
    for (int disk : map.PresentDisks()) {
        const size_t index = m_DiskNames.size();
        m_byComboOfDisk[size_t(disk)] = BYTE(index);
        m_byDiskOfCombo[index] = BYTE(disk);
        m_DiskNames.push_back(DiskName(disk));
    }
    m_iHDDIndex = m_DiskNames.empty() ? -1 : 0;
    // Only the low byte of the saved number is used, which keeps the lookup inside the 256-entry
    // table; a saved disk that is not present leaves the first entry selected.
    const BYTE saved = m_byComboOfDisk[wSavedHDD & 0xFF];
    if (!m_DiskNames.empty() && saved != 0xFF)
        m_iHDDIndex = saved;
    m_iListType = bSavedType < kSearchListKindCount ? bSavedType : -1;
    m_uMaxListNumber = std::min<unsigned>(wSavedMax, kMaxSearchListNumber);
}

int CEventPageState::SelectedDiskNumber() const {
    // This also catches the -1 a combo reports when nothing is selected.
    if (m_iHDDIndex < 0 || size_t(m_iHDDIndex) >= m_DiskNames.size())
        return -1;
    return m_byDiskOfCombo[size_t(m_iHDDIndex)];
}

void CEventPageState::OnSelectDisk(int index) {
    m_fHDDChanged = TRUE;
    m_iHDDIndex = index;
}

void CEventPageState::OnSelectListType(int index) {
    m_fListTypeChanged = TRUE;
    m_iListType = index;
}

std::optional<unsigned> CEventPageState::OnMaxListChanged(std::string text) {
    m_fMaxListChanged = TRUE;
    // When FilterDigits fails or the text is empty, the maximum stays as it was, though the change
    // flag is already set.
    if (!FilterDigits(text, 1) || text.empty())
        return std::nullopt;
    // More than five digits is taken as the cap without parsing, so stoul never sees a long
    // number; "70000" is parsed and then clamped.
    const unsigned long value = text.size() > 5 ? kMaxSearchListNumber : std::stoul(text);
    m_uMaxListNumber = unsigned(std::min<unsigned long>(value, kMaxSearchListNumber));
    return m_uMaxListNumber;
}

void CEventPageState::StoreSettings(CSettingRecord& settings) const {
    StoreOptions(settings.m_bSearchListType, settings.m_wSearchListHDD, settings.m_wSearchListMaxNumber);
}

BOOL CEventPageState::StoreOptions(BYTE& bType, WORD& wHDD, WORD& wMax) const {
    BOOL stored = FALSE;
    if (m_fListTypeChanged) {
        bType = BYTE(m_iListType);
        stored = TRUE;
    }
    // A changed disk is stored only while the selection still names a listed disk.
    if (m_fHDDChanged && SelectedDiskNumber() >= 0) {
        wHDD = WORD(SelectedDiskNumber());
        stored = TRUE;
    }
    if (m_fMaxListChanged) {
        wMax = WORD(m_uMaxListNumber);
        stored = TRUE;
    }
    return stored;
}

SearchListDownload_Struct CEventPageState::DownloadRequest() const {
    SearchListDownload_Struct d;
    d.iDiskNumber = SelectedDiskNumber();
    d.iTypeCode = SearchListTypeCode(m_iListType);
    d.uMaxListNumber = m_uMaxListNumber;
    return d;
}
