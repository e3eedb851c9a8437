// The Full List dialog: rows, filter boxes by list kind, refills and the
// picked event handed to the settings window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/WindowMessage.h"
#include "settings/search/CFullListDialog.h"
#include "settings/search/PickedEvent.h"
#include "support/MessageBoxRecorder.h"

namespace {

SEARCH_LIST_RECORD Record(BYTE code, BYTE minute) {
    SEARCH_LIST_RECORD r{};
    r.bEventCode = code;
    r.bYear = 26;
    r.bMonth = 11;
    r.bDay = 30;
    r.bHour = 12;
    r.bMinute = minute;
    r.bSecond = 9;
    return r;
}

std::vector<std::string> Column(const QTreeWidget* list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(column).toStdString());
    return texts;
}

// The settings window's side: counts WM_POSTPICKEVENT.
class Owner : public QObject {
  public:
    bool event(QEvent* e) override {
        if (platform::WindowMessageEvent::MessageOf(e) == WM_POSTPICKEVENT) {
            ++picks;
            return true;
        }
        return QObject::event(e);
    }
    int picks = 0;
};

using Texts = std::vector<std::string>;

const std::vector<SEARCH_LIST_RECORD> kList = {Record(3, 1),  Record(32, 2), Record(20, 3), Record(240, 4),
                                               Record(49, 5), Record(48, 6), Record(15, 7), Record(31, 8)};

} // namespace

TEST(FullListDialog, AllListFiltersAndPicks) {
    Owner owner;
    CFullListDialog dialog(nullptr, &kList, "Full Record List", 2, 0, &owner);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Full Record List");
    const QTreeWidget* list = dialog.List();
    // The first fill lists every record, the unknown code with empty cells.
    ASSERT_EQ(list->topLevelItemCount(), 8);
    EXPECT_EQ(Column(list, 1),
              (Texts{"ALARM", "TIMER", "MOTION", "SYSTEM", "", "MANUAL", "ALARM", "MOTION"}));
    EXPECT_EQ(Column(list, 2), (Texts{" 4", "ALL", " 5", "ALL", "", "ALL", "16", "16"}));
    EXPECT_EQ(Column(list, 3)[0], "2026-11-30  12:01:09");
    EXPECT_FALSE(dialog.CheckBox(1464)->isVisible());
    for (int id : {1462, 1460, 1463, 1456}) {
        EXPECT_TRUE(dialog.CheckBox(id)->isChecked()) << id;
        EXPECT_TRUE(dialog.CheckBox(id)->isEnabled()) << id;
    }

    // SYSTEM off: the system and timer records go, the unknown one too.
    dialog.CheckBox(1456)->click();
    EXPECT_FALSE(dialog.CheckBox(1456)->isChecked());
    EXPECT_EQ(Column(list, 1), (Texts{"ALARM", "MOTION", "MANUAL", "ALARM", "MOTION"}));
    EXPECT_EQ(Column(list, 0), (Texts{" 1", " 2", " 3", " 4", " 5"}));
    dialog.CheckBox(1456)->click();
    EXPECT_EQ(Column(list, 1), (Texts{"ALARM", "TIMER", "MOTION", "SYSTEM", "MANUAL", "ALARM", "MOTION"}));
    dialog.CheckBox(1464)->click(); // the hidden TIMER box does nothing
    EXPECT_EQ(list->topLevelItemCount(), 7);

    // Picking the third row of the filtered list hands over the third record that passes.
    dialog.CheckBox(1462)->click(); // ALARM off: 20, 240, 48, 31
    ASSERT_EQ(list->topLevelItemCount(), 4);
    dialog.List()->topLevelItem(2)->setSelected(true);
    g_PickedEvent.bChannel = 9;
    dialog.findChild<QPushButton*>("1068")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(g_PickedEvent.bValid, 1);
    EXPECT_EQ(g_PickedEvent.bMinute, 6); // the manual record
    EXPECT_EQ(g_PickedEvent.bChannel, 0);
    EXPECT_EQ(g_PickedEvent.bHDDIndex, 2);
    EXPECT_EQ(g_PickedEvent.bYear, 26);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.picks, 1);
}

TEST(FullListDialog, OneKindListsAndEmptySelections) {
    Owner owner;
    testsupport::MessageBoxRecorder boxes;
    CFullListDialog dialog(nullptr, &kList, "Motion Record List", 0, 4, &owner);
    dialog.show();
    EXPECT_TRUE(dialog.CheckBox(1463)->isChecked());
    for (int id : {1462, 1460, 1456}) {
        EXPECT_FALSE(dialog.CheckBox(id)->isChecked()) << id;
        EXPECT_FALSE(dialog.CheckBox(id)->isEnabled()) << id;
    }
    dialog.CheckBox(1463)->click();
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    dialog.CheckBox(1463)->click();
    ASSERT_EQ(Column(dialog.List(), 1), (Texts{"MOTION", "MOTION"})); // its second row is picked below

    // Nothing selected: "Download" asks for an item, a double-click does nothing.
    dialog.OnListDoubleClick();
    EXPECT_TRUE(dialog.isVisible());
    dialog.findChild<QPushButton*>("1068")->click();
    EXPECT_EQ(boxes.Texts(), (Texts{"Please select an item"}));
    EXPECT_TRUE(dialog.isVisible());

    // A motion event on channel 16.
    dialog.List()->topLevelItem(1)->setSelected(true);
    dialog.OnListDoubleClick();
    EXPECT_EQ(g_PickedEvent.bChannel, 16);
    EXPECT_EQ(g_PickedEvent.bMinute, 8);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.picks, 1);
}

TEST(FullListDialog, NoKindLeavesEveryBoxOpenAndTheTitleEmpty) {
    CFullListDialog dialog(nullptr, &kList, "", 0, 255);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "");
    for (int id : {1462, 1460, 1463, 1456}) {
        EXPECT_FALSE(dialog.CheckBox(id)->isChecked()) << id;
        EXPECT_TRUE(dialog.CheckBox(id)->isEnabled()) << id;
    }
    // A row of an unknown code in the first fill picks the record shown in it.
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 8);
    dialog.List()->topLevelItem(4)->setSelected(true);
    dialog.OnListDoubleClick();
    EXPECT_EQ(g_PickedEvent.bMinute, 5);
    EXPECT_EQ(g_PickedEvent.bChannel, 0);

    // Exit picks nothing.
    ClearPickedEvent();
    CFullListDialog again(nullptr, &kList, "", 0, 0);
    again.show();
    ASSERT_GT(again.List()->topLevelItemCount(), 0);
    again.List()->topLevelItem(0)->setSelected(true);
    again.findChild<QPushButton*>("1")->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(g_PickedEvent.bValid, 0);
}

TEST(FullListDialog, ANoticeThatWrapsLeavesTheLastRowAboveTheCheckBoxes) {
    // A list longer than the window, shown at its end, under the line of a cut reply.
    std::vector<SEARCH_LIST_RECORD> records;
    for (int i = 0; i < 60; ++i)
        records.push_back(Record(3, BYTE(i)));
    CFullListDialog dialog(nullptr, &records, "Full Record List", 0, 0);
    dialog.SetReplyCut(true);
    dialog.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QLabel* notice = dialog.CutNotice();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(), "The device's answer ended early: the list holds only the 60 "
                                            "records that came, not the device's whole list.");
    // The line wraps at the window's width, and all of its lines show.
    ASSERT_GT(notice->heightForWidth(notice->width()), notice->fontMetrics().height() * 3 / 2);
    EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));

    QTreeWidget* list = dialog.List();
    list->scrollToBottom();
    ASSERT_EQ(list->topLevelItemCount(), 60);
    const QRect lastRow = list->visualItemRect(list->topLevelItem(59));
    ASSERT_TRUE(lastRow.isValid());
    const int lastRowBottom = list->viewport()->mapTo(&dialog, lastRow.bottomLeft()).y();
    const int listTop = list->mapTo(&dialog, QPoint(0, 0)).y();
    const int listBottom = list->mapTo(&dialog, QPoint(0, list->height() - 1)).y();
    const QWidget* rows = list->viewport();
    const int rowsBottom = rows->mapTo(&dialog, QPoint(0, rows->height() - 1)).y();
    const int noticeBottom = notice->mapTo(&dialog, QPoint(0, notice->height() - 1)).y();
    for (int id : {1462, 1460, 1463, 1456}) {
        SCOPED_TRACE(id);
        const int boxTop = dialog.CheckBox(id)->mapTo(&dialog, QPoint(0, 0)).y();
        EXPECT_LT(lastRowBottom, boxTop);
        EXPECT_LT(rowsBottom, boxTop); // no row lies under the boxes
        EXPECT_LT(listBottom, boxTop);
    }
    EXPECT_LT(noticeBottom, listTop);
}
