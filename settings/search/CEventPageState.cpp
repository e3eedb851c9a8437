#include "settings/search/CEventPageState.h"

#include <algorithm>

#include "core/config/CSettingRecord.h"
#include "core/config/TextHelpers.h"

CEventPageState::CEventPageState() {
    m_byComboOfDisk.fill(0xFF);
    m_byDiskOfCombo.fill(0xFF);
}

BOOL CEventPageState::LoadFromDevice(const CSettingRecord& settings) {
    const std::optional<DvrDiskMap> map = FetchDvrDiskMap();
    if (!map)
        return FALSE;
    Load(*map, settings);
    return TRUE;
}

void CEventPageState::Load(const DvrDiskMap& map, const CSettingRecord& settings) {
    m_DiskMap = map;
    m_DiskNames.clear();
    m_byComboOfDisk.fill(0xFF);
    m_byDiskOfCombo.fill(0xFF);
    for (int disk : map.PresentDisks()) {
        const size_t index = m_DiskNames.size();
        m_byComboOfDisk[size_t(disk)] = BYTE(index);
        m_byDiskOfCombo[index] = BYTE(disk);
        m_DiskNames.push_back(DiskName(disk));
    }
    m_iHDDIndex = m_DiskNames.empty() ? -1 : 0;
    const BYTE saved = m_byComboOfDisk[settings.m_wSearchListHDD & 0xFF];
    if (!m_DiskNames.empty() && saved != 0xFF)
        m_iHDDIndex = saved;
    m_iListType = settings.m_bSearchListType < kSearchListKindCount ? settings.m_bSearchListType : -1;
    m_uMaxListNumber = std::min<unsigned>(settings.m_wSearchListMaxNumber, kMaxSearchListNumber);
}

int CEventPageState::SelectedDiskNumber() const {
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
    if (!FilterDigits(text, 1) || text.empty())
        return std::nullopt;
    const unsigned long value = text.size() > 5 ? kMaxSearchListNumber : std::stoul(text);
    m_uMaxListNumber = unsigned(std::min<unsigned long>(value, kMaxSearchListNumber));
    return m_uMaxListNumber;
}

void CEventPageState::StoreSettings(CSettingRecord& settings) const {
    if (m_fListTypeChanged)
        settings.m_bSearchListType = BYTE(m_iListType);
    if (m_fHDDChanged && SelectedDiskNumber() >= 0)
        settings.m_wSearchListHDD = WORD(SelectedDiskNumber());
    if (m_fMaxListChanged)
        settings.m_wSearchListMaxNumber = WORD(m_uMaxListNumber);
}

SearchListDownload_Struct CEventPageState::DownloadRequest() const {
    SearchListDownload_Struct d;
    d.iDiskNumber = SelectedDiskNumber();
    d.iTypeCode = SearchListTypeCode(m_iListType);
    d.uMaxListNumber = m_uMaxListNumber;
    return d;
}
