// The Search List page's state: disk entries and their tables, the saved
// choices, the maximum's edit rule and what APPLY stores.
#include <gtest/gtest.h>

#include "core/config/CSettingRecord.h"
#include "settings/search/CEventPageState.h"

namespace {

DvrDiskMap Disks(std::initializer_list<int> disks) {
    DvrDiskMap map;
    for (int d : disks)
        map.byDiskMap[size_t(d) / 8] = BYTE(map.byDiskMap[size_t(d) / 8] | 1 << (d % 8));
    return map;
}

} // namespace

TEST(EventPageState, DiskEntriesAndSavedChoices) {
    CSettingRecord settings;
    settings.m_wSearchListHDD = 9;
    settings.m_bSearchListType = 4;
    settings.m_wSearchListMaxNumber = 300;
    CEventPageState page;
    page.Load(Disks({0, 2, 9}), settings);
    EXPECT_EQ(page.DiskNames(), (std::vector<std::string>{"MASTER1", "MASTER2", "EXT-06"}));
    EXPECT_EQ(page.m_iHDDIndex, 2); // the saved disk 9
    EXPECT_EQ(page.SelectedDiskNumber(), 9);
    EXPECT_EQ(page.m_iListType, 4);
    const SearchListDownload_Struct d = page.DownloadRequest();
    EXPECT_EQ(d.iDiskNumber, 9);
    EXPECT_EQ(d.iTypeCode, 1); // MOTION
    EXPECT_EQ(d.uMaxListNumber, 300u);

    // A saved disk that is not there: the first entry. A saved kind out of range: none.
    settings.m_wSearchListHDD = 3;
    settings.m_bSearchListType = 7;
    page.Load(Disks({0, 2, 9}), settings);
    EXPECT_EQ(page.m_iHDDIndex, 0);
    EXPECT_EQ(page.m_iListType, -1);
    EXPECT_EQ(page.DownloadRequest().iTypeCode, -1);

    // No disk: nothing selected.
    page.Load(Disks({}), settings);
    EXPECT_EQ(page.m_iHDDIndex, -1);
    EXPECT_EQ(page.SelectedDiskNumber(), -1);
}

TEST(EventPageState, MaximumEditAndApply) {
    CSettingRecord settings;
    settings.m_wSearchListHDD = 0;
    settings.m_bSearchListType = 0;
    settings.m_wSearchListMaxNumber = 128;
    CEventPageState page;
    page.Load(Disks({0, 2, 9}), settings);

    // Nothing changed: APPLY stores nothing.
    CSettingRecord stored;
    stored.m_wSearchListHDD = 0;
    stored.m_bSearchListType = 0;
    stored.m_wSearchListMaxNumber = 55;
    page.StoreSettings(stored);
    EXPECT_EQ(stored.m_wSearchListMaxNumber, 55);

    EXPECT_EQ(page.OnMaxListChanged("5000"), 2048u);
    EXPECT_EQ(page.OnMaxListChanged("99999999999"), 2048u);
    EXPECT_EQ(page.OnMaxListChanged("1a2"), 12u);
    EXPECT_FALSE(page.OnMaxListChanged("abc"));
    EXPECT_EQ(page.m_uMaxListNumber, 12u);
    page.OnSelectDisk(2);
    page.StoreSettings(stored);
    EXPECT_EQ(stored.m_wSearchListHDD, 9); // the disk number, not the entry
    EXPECT_EQ(stored.m_wSearchListMaxNumber, 12);
    EXPECT_EQ(stored.m_bSearchListType, 0); // the kind was not touched
    page.OnSelectListType(3);
    page.StoreSettings(stored);
    EXPECT_EQ(stored.m_bSearchListType, 3);
}
