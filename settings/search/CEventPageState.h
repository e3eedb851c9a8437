// What the "Search List" page holds apart from its controls: the disk list
// of the device with its two index tables, the chosen disk, list kind and
// maximum with their change flags, and the local options it stores at APPLY.
// The page's widgets read and write these members; everything here runs on
// the interface thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "services/search/DvrDiskMap.h"
#include "services/search/SearchListDownload.h"

class CSettingRecord;

class CEventPageState {
  public:
    CEventPageState();

    // Initialisation from the device's disk list: the saved disk when it is
    // present (else the first), the saved list kind and maximum.
    void Load(const DvrDiskMap& map, const CSettingRecord& settings);
    // The same with the saved kind, disk number and maximum given.
    void Load(const DvrDiskMap& map, BYTE bSavedType, WORD wSavedHDD, WORD wSavedMax);

    // The disk names in list order.
    const std::vector<std::string>& DiskNames() const { return m_DiskNames; }
    // The disk number of the selected list entry; -1 with none.
    int SelectedDiskNumber() const;

    void OnSelectDisk(int index);
    void OnSelectListType(int index);
    // A change of the maximum's text: the value to show again, or none when
    // the text holds no digit.
    std::optional<unsigned> OnMaxListChanged(std::string text);

    // APPLY: each option only when the page marked it changed. The second
    // form returns TRUE when it stored any.
    void StoreSettings(CSettingRecord& settings) const;
    BOOL StoreOptions(BYTE& bType, WORD& wHDD, WORD& wMax) const;
    // The download of the selection (the caller checks that a disk is selected).
    SearchListDownload_Struct DownloadRequest() const;

    int m_iHDDIndex = -1;
    int m_iListType = -1;
    unsigned m_uMaxListNumber = 0;
    BOOL m_fHDDChanged = FALSE;
    BOOL m_fListTypeChanged = FALSE;
    BOOL m_fMaxListChanged = FALSE;
    DvrDiskMap m_DiskMap;
    std::array<BYTE, 256> m_byComboOfDisk; // 0xFF: the disk is not listed
    std::array<BYTE, 256> m_byDiskOfCombo; // 0xFF: no such entry
    WORD m_wCurExitListNumber = 0;
    std::vector<SEARCH_LIST_RECORD> m_SearchList;

  private:
    std::vector<std::string> m_DiskNames;
};
