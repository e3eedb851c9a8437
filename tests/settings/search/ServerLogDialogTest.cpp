// The two "Server Log" dialogs over a log buffer: rows, texts, filters and
// clearing the device's log.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

#include "services/search/SearchTestSupport.h"
#include "settings/search/CDvrServerLogDialog.h"
#include "settings/search/CServerLogDialog.h"
#include "support/MessageBoxRecorder.h"

using namespace searchtest;

namespace {

// Builds a zeroed log buffer with one 32-byte entry per tuple: the id little-endian in bytes 0-3,
// six date and time bytes shown as "yy-mm-dd hh:mm:ss", the input in byte 10 and the user name
// from byte 11. The name has no terminator written and relies on the zero fill. Example: the
// fourth entry (i = 3) gets day byte 4, so its row reads "26-12-04 08:30:00".
std::vector<BYTE> LogBuffer(const std::vector<std::tuple<DWORD, BYTE, const char*>>& entries) {
    std::vector<BYTE> b(kServerLogBufferSize, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        BYTE* p = &b[i * 32];
        const auto& [id, input, user] = entries[i];
        p[0] = BYTE(id);
        p[1] = BYTE(id >> 8);
        p[2] = BYTE(id >> 16);
        p[3] = BYTE(id >> 24);
        p[4] = 26;
        p[5] = 12;
        p[6] = BYTE(i + 1);
        p[7] = 8;
        p[8] = 30;
        p[9] = 0;
        p[10] = input;
        std::memcpy(p + 11, user, std::strlen(user));
    }
    return b;
}

// Collects one column's text from every top-level row, in list order.
std::vector<std::string> Column(const QTreeWidget* list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(column).toStdString());
    return texts;
}

using Texts = std::vector<std::string>;

} // namespace

// Entry 0xFFFF gets no row, so the third row comes from the fourth entry (id 0x2, input 7): its
// date is day 4 and its CH cell is "7".
TEST(ServerLogDialog, DvrRowsAndFilters) {
    const auto buffer = LogBuffer({{0x1, 0, ""},
                                   {0xFFFF, 0, ""},
                                   {0x100, 0, "admin"},
                                   {0x2, 7, ""},
                                   {0x800, 0, ""},
                                   {0x3, 0, ""},
                                   {0x100, 0, "guest"}});
    CDvrServerLogDialog dialog;
    dialog.SetLogList(buffer.data(), 7);
    dialog.show();
    const QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->headerItem()->text(1).toStdString(), "EVENT");
    EXPECT_EQ(list->headerItem()->text(3).toStdString(), "CH");
    // Each entry but the empty one (0xFFFF) in a row of its own, its texts in
    // their columns (the texts themselves: ServerLogRecord).
    EXPECT_EQ(Column(list, 0), (Texts{" 1", " 2", " 3", " 4", " 5", " 6"}));
    EXPECT_EQ(Column(list, 1), (Texts{"POWER ON", "REMOTE LOGIN ( admin )", "VIDEO LOSS", "USB_ERROR",
                                      "NO EVENT", "REMOTE LOGIN ( guest )"}));
    EXPECT_EQ(Column(list, 2)[2], "26-12-04 08:30:00");
    EXPECT_EQ(Column(list, 3)[2], "7");

    // REMOTE LOGIN off and on again: the same rows, numbered from 1 without gaps.
    dialog.CheckBox(1444)->click();
    // Box 1444 drives bit 0x100 of the event mask, the REMOTE LOGIN id; clearing it drops both
    // login rows, and the remaining rows are numbered afresh from 1.
    EXPECT_EQ(dialog.EventMask() & 0x100, 0u);
    EXPECT_FALSE(dialog.CheckBox(1444)->isChecked());
    EXPECT_EQ(Column(list, 1), (Texts{"POWER ON", "VIDEO LOSS", "USB_ERROR", "NO EVENT"}));
    EXPECT_EQ(Column(list, 0), (Texts{" 1", " 2", " 3", " 4"}));
    dialog.CheckBox(1444)->click();
    EXPECT_EQ(list->topLevelItemCount(), 6);

    // Every box off: USB_ERROR has none and stays listed.
    for (int id = 1442; id <= 1455; ++id)
        dialog.CheckBox(id)->click();
    // All boxes 1442 to 1455 start checked, so one click each turns them all off; only the
    // USB_ERROR row (0x800) remains, since no box filters it.
    EXPECT_EQ(Column(list, 1), (Texts{"USB_ERROR"}));
    // Button "1" closes the dialog.
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ServerLogDialog, ALongUserNameShowsWhole) {
    // Fifteen wide characters fill bytes 11 to 25 of the entry; the event column must fit the full
    // login text plus 6 pixels of margin.
    const auto buffer = LogBuffer({{0x100, 0, "WWWWWWWWWWWWWWW"}});
    CDvrServerLogDialog dialog;
    dialog.SetLogList(buffer.data(), 1);
    dialog.show();
    const QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QString text = list->topLevelItem(0)->text(1);
    EXPECT_EQ(text.toStdString(), "REMOTE LOGIN ( WWWWWWWWWWWWWWW )");
    EXPECT_GE(list->columnWidth(1), QFontMetrics(list->font()).horizontalAdvance(text) + 6);
}

// This dialog shows 3 columns. Input byte 0x0C adds "(3)" to ALARM, while input 0 shows plain
// ALARM; the POWER ON row has an empty time cell, and the second row's date shows day 2.
TEST(ServerLogDialog, ServerRowsHideNoTimeForPowerOn) {
    const auto buffer =
        LogBuffer({{0x1, 0, ""}, {0x4, 0x0C, ""}, {0x4, 0, ""}, {0x40000, 0, ""}, {0x100, 0, ""}});
    CServerLogDialog dialog;
    dialog.SetLogList(buffer.data(), 5);
    dialog.show();
    const QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(Column(list, 1), (Texts{"POWER ON", "ALARM (3)", "ALARM", "SNTP FAILED", "EMAIL SUCCESS"}));
    EXPECT_EQ(Column(list, 2)[0], "");
    EXPECT_EQ(Column(list, 2)[1], "26-12-02 08:30:00");
    EXPECT_FALSE(dialog.CheckBox(1446)->isVisible()); // MAIL SUCCESS: hidden, its kind listed
    // Unchecking box 1462 removes both ALARM rows, whatever their input byte.
    dialog.CheckBox(1462)->click();                   // ALARM off
    EXPECT_EQ(Column(list, 1), (Texts{"POWER ON", "SNTP FAILED", "EMAIL SUCCESS"}));
}

class ServerLogClearTest : public SearchDeviceTest {};

// When the confirmation is answered No, nothing is sent: no ClearLog request carries a Cookie.
TEST_F(ServerLogClearTest, ClearsAfterYesOnly) {
    StartModel("K32R");
    const auto buffer = LogBuffer({{0x1, 0, ""}});
    testsupport::MessageBoxRecorder boxes(platform::IDNO);
    CServerLogDialog dialog;
    dialog.SetLogList(buffer.data(), 1);
    dialog.show();
    dialog.findChild<QPushButton*>("1068")->click();
    EXPECT_EQ(boxes.Texts(), (Texts{"Clear server log ?"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ParamsOf("/ClearLog.cgi", "Cookie").empty());

    // Refused by the device: the dialog stays, without a message.
    boxes.SetAnswer(platform::IDYES);
    SetFault("/ClearLog.cgi:status=500");
    dialog.findChild<QPushButton*>("1068")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(device->State().Log().Size(), 420u);

    // Once the faults are removed, Yes clears the log and closes the dialog with result 0. Two
    // ClearLog requests carried the Cookie: the refused one and this one.
    device->SetFaults({});
    dialog.findChild<QPushButton*>("1068")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(device->State().Log().Size(), 0u);
    EXPECT_EQ(ParamsOf("/ClearLog.cgi", "Cookie").size(), 2u);
}
