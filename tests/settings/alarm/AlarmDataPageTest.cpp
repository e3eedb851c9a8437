// The Alarm List page over a real "AlarmData.dat" in a temporary program
// folder: rows and the Path field, playing through the playback program,
// deleting with the pruning rewrite while the recorder adds items, and the
// damaged, truncated and missing cases.
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/record/SystemConfig.h"
#include "settings/alarm/AlarmDataPage.h"
#include "support/FileSizeLimit.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

AlarmDBItem_Struct Item(const std::string& file, DWORD frames, WORD second = 7) {
    AlarmDBItem_Struct it{};
    CopyToField(it.szRecordFile, sizeof it.szRecordFile, file);
    CopyToField(it.strSourceIP, sizeof it.strSourceIP, "192.168.1.20");
    it.dwFrameCount = frames;
    it.stAlarmTime = {2006, 12, 0, 21, 9, 5, second, 0};
    return it;
}

class AlarmDataPageTest : public ::testing::Test {
  protected:
    std::string Rec(const std::string& name) { return folder.Write(name, "QNT0"); }
    void WriteIndex(const std::vector<AlarmDBItem_Struct>& items) {
        folder.Write("AlarmData.dat", BuildAlarmDataFile(items));
    }
    std::vector<AlarmDBItem_Struct> IndexItems() {
        const std::string bytes = folder.Read("AlarmData.dat");
        return ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()}).items;
    }
    QStringList Row(int r) {
        QTreeWidgetItem* item = page.m_listAlarms->topLevelItem(r);
        QStringList texts;
        for (int c = 0; item && c < 4; ++c)
            texts << item->text(c);
        return texts;
    }
    void Select(int r) { page.m_listAlarms->setCurrentItem(page.m_listAlarms->topLevelItem(r)); }
    // An index of two items whose count says 7 and whose end is cut, the page
    // opened on it and no box yet: returns the index's bytes.
    std::string OpenOnACutIndex() {
        std::string bytes = BuildAlarmDataFile({Item(Rec("a.qnt"), 1), Item(Rec("b.qnt"), 2)});
        bytes[2] = 7;
        bytes += "cut";
        folder.Write("AlarmData.dat", bytes);
        [&] {
            ASSERT_TRUE(page.CreatePageWindow());
            ASSERT_EQ(page.m_listAlarms->topLevelItemCount(), 2);
        }();
        boxes.Clear();
        return bytes;
    }

    testsupport::TempProgramFolder folder;
    testsupport::MessageBoxRecorder boxes;
    AlarmDataPage page;
};

} // namespace

TEST_F(AlarmDataPageTest, RowsShowEachRecordingAndMissingFilesAreMarked) {
    const std::string a = Rec("a.qnt");
    WriteIndex({Item(a, 120), Item(folder.File("gone.qnt"), 5, 9)});
    ASSERT_TRUE(page.CreatePageWindow());
    ASSERT_EQ(page.m_listAlarms->topLevelItemCount(), 2);
    EXPECT_EQ(Row(0), (QStringList{"1", "192.168.1.20", "2006.12.21 09:05:07", "120"}));
    EXPECT_EQ(Row(1)[0], "2");
    EXPECT_EQ(page.PathText().toStdString(), a);
    EXPECT_EQ(page.SelectedRow(), 0);
    page.OnClickRow(1);
    EXPECT_EQ(page.PathText().toStdString(), folder.File("gone.qnt") + " (File not found)");
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(AlarmDataPageTest, ALongAddressAndFrameCountShowWhole) {
    AlarmDBItem_Struct item = Item(Rec("a.qnt"), 4000000000u);
    CopyToField(item.strSourceIP, sizeof item.strSourceIP, "192.168.100.200");
    WriteIndex({item});
    ASSERT_TRUE(page.CreatePageWindow());
    const QFontMetrics metrics(page.m_listAlarms->font());
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(page.m_listAlarms->columnWidth(c), metrics.horizontalAdvance(Row(0)[c]) + 6) << c;
}

TEST_F(AlarmDataPageTest, PlayStartsThePlaybackProgramWithThePathAlone) {
    // A stand-in playback program that writes down its arguments; the file
    // appears whole (renamed into place), so a test that sees it reads all of it.
    const std::string player = folder.Write(
        "Replayon", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
    ASSERT_EQ(::chmod(player.c_str(), 0755), 0);
    const std::string a = Rec("with space.qnt");
    WriteIndex({Item(a, 1), Item(folder.File("gone.qnt"), 2)});
    ASSERT_TRUE(page.CreatePageWindow());
    page.OnPlay();
    ASSERT_TRUE(mainwnd_test::PumpUntil([&] { return folder.Exists("Replayon.args"); }));
    EXPECT_EQ(folder.Read("Replayon.args"), a + "|");
    // A path that names no file plays nothing.
    ::unlink(folder.File("Replayon.args").c_str());
    page.OnClickRow(1);
    page.OnPlay();
    page.OnDoubleClickRow(1);
    QApplication::processEvents();
    EXPECT_FALSE(folder.Exists("Replayon.args"));
}

TEST_F(AlarmDataPageTest, PlayerThatCannotStartIsReported) {
    WriteIndex({Item(Rec("a.qnt"), 1)});
    ASSERT_TRUE(page.CreatePageWindow());
    page.OnPlay(); // no playback program in the folder
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Execuate player is failed");
}

TEST_F(AlarmDataPageTest, DeleteSelectsTheNextRowAndPrunesTheIndex) {
    const std::string a = Rec("a.qnt"), b = Rec("b.qnt"), c = Rec("c.qnt");
    WriteIndex({Item(a, 1), Item(b, 2), Item(c, 3)});
    ASSERT_TRUE(page.CreatePageWindow());
    // An alarm recording ends after the page loaded.
    ASSERT_TRUE(g_SystemConfig.AlarmDB_SetRecordFileName(Rec("d.qnt")));
    ASSERT_TRUE(g_SystemConfig.AlarmDB_AddItem(4, "10.1.1.1"));
    Select(1);
    page.OnDelete();
    ASSERT_EQ(page.m_listAlarms->topLevelItemCount(), 2);
    EXPECT_EQ(page.SelectedRow(), 0);
    EXPECT_EQ(Row(1)[3], "3");
    EXPECT_EQ(Row(1)[0], "2"); // renumbered
    EXPECT_EQ(page.PathText().toStdString(), a);
    auto items = IndexItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].dwFrameCount, 1u);
    EXPECT_EQ(items[1].dwFrameCount, 3u);
    EXPECT_EQ(items[2].dwFrameCount, 4u); // the recorder's item stays
    // A click after the delete names the clicked row's file.
    page.OnClickRow(1);
    EXPECT_EQ(page.PathText().toStdString(), c);
    // Deleting the first of two rows selects the first again.
    Select(0);
    page.OnDelete();
    EXPECT_EQ(page.SelectedRow(), 0);
    EXPECT_EQ(page.PathText().toStdString(), c);
    // Refresh shows the recorder's item too.
    page.Load();
    EXPECT_EQ(page.m_listAlarms->topLevelItemCount(), 2);
}

TEST_F(AlarmDataPageTest, ClearAllKeepsWhatTheRecorderAdds) {
    const std::string a = Rec("a.qnt");
    WriteIndex({Item(a, 1), Item(a, 2), Item(Rec("b.qnt"), 3)});
    ASSERT_TRUE(page.CreatePageWindow());
    ASSERT_TRUE(g_SystemConfig.AlarmDB_SetRecordFileName(Rec("new.qnt")));
    ASSERT_TRUE(g_SystemConfig.AlarmDB_AddItem(9, "10.1.1.1"));
    page.OnClearAll();
    EXPECT_EQ(page.m_listAlarms->topLevelItemCount(), 0);
    EXPECT_TRUE(page.PathText().isEmpty());
    const auto items = IndexItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dwFrameCount, 9u);
    EXPECT_FALSE(folder.Exists("AlarmData.dat.tmp"));
    EXPECT_TRUE(folder.Exists("a.qnt")); // recordings are not touched
}

TEST_F(AlarmDataPageTest, DeleteWithNothingOrNoSelection) {
    ASSERT_TRUE(page.CreatePageWindow()); // no index: an empty one is made
    EXPECT_EQ(folder.Read("AlarmData.dat"), std::string("\x87\x99\0\0", 4));
    page.OnDelete();
    page.OnClearAll();
    WriteIndex({Item(Rec("a.qnt"), 1)});
    page.Load();
    page.m_listAlarms->clearSelection();
    page.OnDelete();
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"No item could be deleted",
                                        "You should select a account before press delete button"}));
    EXPECT_EQ(IndexItems().size(), 1u);
}

TEST_F(AlarmDataPageTest, DamagedOrTruncatedIndexesAreReportedAndKept) {
    folder.Write("AlarmData.dat", std::string("\x11\x22\x01\x00", 4));
    ASSERT_TRUE(page.CreatePageWindow());
    EXPECT_EQ(page.m_listAlarms->topLevelItemCount(), 0);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("AlarmData.dat.damaged"), std::string::npos);
    EXPECT_EQ(folder.Read("AlarmData.dat.damaged"), std::string("\x11\x22\x01\x00", 4));

    std::string bytes = BuildAlarmDataFile({Item(Rec("a.qnt"), 1), Item(Rec("b.qnt"), 2)});
    bytes[2] = 7;
    folder.Write("AlarmData.dat", bytes.substr(0, bytes.size() - 10));
    page.Load();
    EXPECT_EQ(page.m_listAlarms->topLevelItemCount(), 1);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_NE(boxes.Texts()[1].find("counts 7"), std::string::npos);
}

// Deleting from a cut-off index: the damaged file is kept aside as it was,
// the operator is told where, and the new index holds the rest.
TEST_F(AlarmDataPageTest, DeletingFromACutIndexKeepsItAsideAndSaysSo) {
    const std::string bytes = OpenOnACutIndex();
    if (HasFatalFailure())
        return;
    Select(0);
    page.OnDelete();
    const std::string index = folder.File("AlarmData.dat");
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The alarm index " + index + " was damaged. It was kept as " + index +
                                       ".damaged and a new alarm index was started."});
    EXPECT_EQ(folder.Read("AlarmData.dat.damaged"), bytes);
    const auto items = IndexItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dwFrameCount, 2u);
    EXPECT_EQ(folder.Read("AlarmData.dat").size(), 4u + 316u);
}

// Deleting from a cut-off index when the program folder has no room for the
// new one: the damaged index stays where it is, byte for byte, nothing is
// kept aside, and the operator reads only that the index is unchanged.
TEST_F(AlarmDataPageTest, DeletingFromACutIndexOnAFullFolderLeavesItWhereItIs) {
    const std::string bytes = OpenOnACutIndex();
    if (HasFatalFailure())
        return;
    {
        // The new index of one item (320 bytes) does not fit.
        testsupport::FileSizeLimit full(300);
        ASSERT_TRUE(full.Set());
        Select(0);
        page.OnDelete();
    }
    const std::string index = folder.File("AlarmData.dat");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The alarm index " + index +
                                                      " could not be rewritten; it is unchanged."});
    EXPECT_EQ(folder.Read("AlarmData.dat"), bytes);
    const QStringList files =
        QDir(QString::fromStdString(folder.Path())).entryList({"AlarmData.dat*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.join(' ').toStdString(), "AlarmData.dat");
}
