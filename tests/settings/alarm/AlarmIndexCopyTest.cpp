// The alarm list's copy of "AlarmData.dat": loading under the index's guard,
// damaged files set aside, missing recordings, and the pruning rewrite.
#include <gtest/gtest.h>

#include "core/record/SystemConfig.h"
#include "settings/alarm/AlarmIndexCopy.h"
#include "support/TempProgramFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

AlarmDBItem_Struct Item(const std::string& file, DWORD frames, const char* ip = "192.168.0.9") {
    AlarmDBItem_Struct it{};
    CopyToField(it.szRecordFile, sizeof it.szRecordFile, file);
    CopyToField(it.strSourceIP, sizeof it.strSourceIP, ip);
    it.dwFrameCount = frames;
    it.stAlarmTime = {2006, 12, 0, 21, 9, 5, 7, 0};
    return it;
}

std::vector<AlarmDBItem_Struct> FileItems(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, &bytes));
    ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
    EXPECT_EQ(f.status, AlarmFileStatus::Ok);
    EXPECT_EQ(f.header.wCount, f.items.size());
    return f.items;
}

struct AlarmIndexFixture : ::testing::Test {
    testsupport::TempProgramFolder folder;
    std::string index = SystemConfig::AlarmDataPath();
    std::string rec(const char* name) { return folder.Write(name, "qnt"); }
};

} // namespace

TEST_F(AlarmIndexFixture, NoIndexCreatesAnEmptyOne) {
    AlarmIndexCopy copy;
    EXPECT_EQ(copy.Load(index).state, AlarmIndexState::Created);
    EXPECT_TRUE(copy.Rows().empty());
    EXPECT_EQ(folder.Read("AlarmData.dat"), std::string("\x87\x99\0\0", 4));
}

TEST_F(AlarmIndexFixture, DamagedIndexesAreSetAsideNotDeleted) {
    for (const std::string& bytes :
         {std::string("\x87", 1), std::string("\x99\x87\x01\x00", 4), std::string()}) {
        folder.Write("AlarmData.dat", bytes);
        AlarmIndexCopy copy;
        const AlarmIndexLoad r = copy.Load(index);
        EXPECT_EQ(r.state, AlarmIndexState::SetAside);
        EXPECT_TRUE(copy.Rows().empty());
        EXPECT_FALSE(folder.Exists("AlarmData.dat"));
        std::string kept;
        ASSERT_TRUE(ReadWholeFile(r.setAsidePath, &kept));
        EXPECT_EQ(kept, bytes);
    }
    EXPECT_TRUE(folder.Exists("AlarmData.dat.damaged-3")); // earlier ones are not overwritten
}

TEST_F(AlarmIndexFixture, TruncatedIndexListsTheWholeItemsItHolds) {
    std::string bytes = BuildAlarmDataFile({Item(rec("a.qnt"), 10), Item(rec("b.qnt"), 20)});
    bytes[2] = 5; // counts five
    bytes.resize(bytes.size() - 100);
    folder.Write("AlarmData.dat", bytes);
    AlarmIndexCopy copy;
    const AlarmIndexLoad r = copy.Load(index);
    EXPECT_EQ(r.state, AlarmIndexState::Truncated);
    EXPECT_EQ(r.counted, 5u);
    ASSERT_EQ(copy.Rows().size(), 1u);
    EXPECT_EQ(copy.Items()[0].dwFrameCount, 10u);
    EXPECT_EQ(folder.Read("AlarmData.dat"), bytes); // nothing rewritten by a load
}

TEST_F(AlarmIndexFixture, MissingRecordingsAreFlagged) {
    folder.Write("AlarmData.dat",
                 BuildAlarmDataFile({Item(rec("a.qnt"), 1), Item(folder.File("gone.qnt"), 2)}));
    AlarmIndexCopy copy;
    copy.Load(index);
    ASSERT_EQ(copy.Items().size(), 2u);
    EXPECT_EQ(copy.Items()[0].bItemFlags, 0);
    EXPECT_EQ(copy.Items()[1].bItemFlags, 1);
}

TEST_F(AlarmIndexFixture, PruneDropsEveryItemOfAMarkedPathAndKeepsNewOnes) {
    const std::string a = rec("a.qnt"), b = rec("b.qnt"), c = rec("c.qnt");
    folder.Write("AlarmData.dat", BuildAlarmDataFile({Item(a, 1), Item(b, 2), Item(a, 3), Item(c, 4)}));
    AlarmIndexCopy copy;
    copy.Load(index);
    copy.MarkDeleted(0);
    EXPECT_EQ(copy.Rows(), (std::vector<size_t>{1, 2, 3}));
    // The recorder adds an item after the page loaded.
    ASSERT_TRUE(g_SystemConfig.AlarmDB_SetRecordFileName(rec("d.qnt")));
    ASSERT_TRUE(g_SystemConfig.AlarmDB_AddItem(5, "10.0.0.1"));
    ASSERT_TRUE(copy.Prune(index));
    const auto items = FileItems(index);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].dwFrameCount, 2u);
    EXPECT_EQ(items[1].dwFrameCount, 4u);
    EXPECT_EQ(items[2].dwFrameCount, 5u);
    EXPECT_EQ(items[2].bItemFlags, 0);
    EXPECT_FALSE(folder.Exists("AlarmData.dat.tmp"));

    copy.MarkAllDeleted();
    ASSERT_TRUE(copy.Prune(index));
    ASSERT_EQ(FileItems(index).size(), 1u); // the recorder's item was never in the copy
}

// A file that is no index, or whose count does not match its size, is kept
// aside before the rewrite, never written over.
TEST_F(AlarmIndexFixture, PruneKeepsADamagedIndexAside) {
    const std::string a = rec("a.qnt"), b = rec("b.qnt"), c = rec("c.qnt");
    std::string cut = BuildAlarmDataFile({Item(a, 1), Item(b, 2), Item(c, 3)}) + std::string(100, '\0');
    cut[2] = 5; // counts five over three and a bit
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<DWORD> left; // frame counts the new index holds
    };
    const Case cases[] = {
        {"no index", "not an index", {2}},      // the page's own unmarked item
        {"a count past its size", cut, {2, 3}}, // the whole items the file held, less a
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        folder.Write("AlarmData.dat", BuildAlarmDataFile({Item(a, 1), Item(b, 2)}));
        ::unlink(folder.File("AlarmData.dat.damaged").c_str());
        AlarmIndexCopy copy;
        copy.Load(index);
        copy.MarkDeleted(0);
        folder.Write("AlarmData.dat", k.bytes);
        std::string kept;
        EXPECT_TRUE(copy.Prune(index, &kept));
        EXPECT_EQ(kept, index + ".damaged");
        EXPECT_EQ(folder.Read("AlarmData.dat.damaged"), k.bytes);
        std::vector<DWORD> left;
        for (const AlarmDBItem_Struct& item : FileItems(index))
            left.push_back(item.dwFrameCount);
        EXPECT_EQ(left, k.left);
    }
}

// A file that cannot be read (a folder in its place) is left alone.
TEST_F(AlarmIndexFixture, PruneLeavesAnUnreadableIndexAlone) {
    folder.Write("AlarmData.dat", BuildAlarmDataFile({Item(rec("a.qnt"), 1)}));
    AlarmIndexCopy copy;
    copy.Load(index);
    copy.MarkAllDeleted();
    ::unlink(index.c_str());
    ASSERT_EQ(::mkdir(index.c_str(), 0755), 0);
    std::string kept;
    EXPECT_FALSE(copy.Prune(index, &kept));
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(folder.Exists("AlarmData.dat.damaged"));
}

TEST_F(AlarmIndexFixture, PruneWaitsForTheRecorderUnderTheGuard) {
    const std::string a = rec("a.qnt");
    folder.Write("AlarmData.dat", BuildAlarmDataFile({Item(a, 1)}));
    AlarmIndexCopy copy;
    copy.Load(index);
    copy.MarkAllDeleted();
    // Many additions race the prune; each lands in the file before or after it.
    std::thread recorder([&] {
        for (int i = 0; i < 20; ++i) {
            g_SystemConfig.AlarmDB_SetRecordFileName(folder.File("r" + std::to_string(i) + ".qnt"));
            g_SystemConfig.AlarmDB_AddItem(DWORD(100 + i), "10.0.0.1");
        }
    });
    ASSERT_TRUE(copy.Prune(index));
    recorder.join();
    const auto items = FileItems(index);
    ASSERT_EQ(items.size(), 20u);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].dwFrameCount, 100 + i);
}
