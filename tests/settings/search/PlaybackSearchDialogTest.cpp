// The playback search dialog against the simulated DVR: disk and channel
// lists, the request it sends, and when it closes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "services/search/SearchTestSupport.h"
#include "settings/search/CPlaybackSearchDialog.h"
#include "support/MessageBoxRecorder.h"

using namespace searchtest;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Collects each entry's text in combo order, so a whole list is checked with one comparison; an
// empty combo gives an empty vector.
std::vector<std::string> Items(const QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

// Fixture over the simulated device that adds reading back the device's record of searches and
// picking combo entries by their text.
class PlaybackSearchTest : public SearchDeviceTest {
  protected:
    // Takes the newest playback search the device state recorded; with none recorded it returns
    // empty Params, so a test that expects nothing sent compares against an empty list instead of
    // reading back() of an empty vector.
    Params LastSearch() {
        const auto searches = device->State().Recordings().PlaybackSearches();
        return searches.empty() ? Params{} : searches.back().params;
    }
    // findText gives -1 for text that is absent, which clears the selection, and the ASSERT then
    // fails. Being in a helper, that failure returns only from Choose, and the test itself goes
    // on.
    static void Choose(QComboBox* combo, const char* text) {
        combo->setCurrentIndex(combo->findText(text));
        ASSERT_EQ(combo->currentText().toStdString(), text);
    }
};

} // namespace

// Disks 0, 1 and 5 give "ALL" and three names; on this device 16 channels are listed as "1" to
// "16", with channel "1" and disk "ALL" chosen at open.
TEST_F(PlaybackSearchTest, ListsAndAnEventSearch) {
    sim::SimOptions o;
    o.disks = {0, 1, 5};
    StartDevice(o);
    CPlaybackSearchDialog dialog;
    dialog.show();
    EXPECT_EQ(Items(dialog.DiskCombo()), (std::vector<std::string>{"ALL", "EXT-02", "MASTER1", "SLAVE1"}));
    EXPECT_EQ(Items(dialog.SearchTypeCombo()), (std::vector<std::string>{"EVENT SEARCH", "TIME SEARCH"}));
    EXPECT_EQ(Items(dialog.EventTypeCombo()), (std::vector<std::string>{"ALARM", "MOTION"}));
    EXPECT_EQ(dialog.ChannelCombo()->count(), 16);
    EXPECT_EQ(dialog.ChannelCombo()->itemText(15).toStdString(), "16");
    EXPECT_EQ(dialog.DiskCombo()->currentText().toStdString(), "ALL");
    EXPECT_EQ(dialog.ChannelCombo()->currentText().toStdString(), "1");
    EXPECT_TRUE(dialog.ChannelCombo()->isEnabled());

    Choose(dialog.DiskCombo(), "EXT-02");
    Choose(dialog.ChannelCombo(), "16");
    Choose(dialog.EventTypeCombo(), "MOTION");
    dialog.DatePicker()->setDate(QDate(2007, 3, 4));
    dialog.TimePicker()->setTime(QTime(5, 6, 7));
    dialog.findChild<QPushButton*>("1")->click();
    // Each choice maps to a sent number: channel "16" is sent as 15, MOTION (second event entry)
    // as 1, year 2007 as 7, and EXT-02 as hddNum 5, the number of the simulated disk behind that
    // name.
    EXPECT_EQ(LastSearch(), (Params{{"searchType", "event"},
                                    {"channelNum", "15"},
                                    {"eventType", "1"},
                                    {"year", "7"},
                                    {"month", "3"},
                                    {"day", "4"},
                                    {"hour", "5"},
                                    {"min", "6"},
                                    {"sec", "7"},
                                    {"hddNum", "5"}}));
    // Only an event search closes the dialog; it ends as Accepted.
    EXPECT_FALSE(dialog.isVisible()); // an event search closes with OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The K83R model lists 4 channels. A time search greys out channel and event type, and it sends 8
// parameters: the event search's 10 minus channelNum and eventType. SLAVE1 is sent as hddNum 1.
TEST_F(PlaybackSearchTest, TimeSearchStaysOpenAndRefusals) {
    StartModel("K83R");
    testsupport::MessageBoxRecorder boxes;
    CPlaybackSearchDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.ChannelCombo()->count(), 4);
    Choose(dialog.SearchTypeCombo(), "TIME SEARCH");
    EXPECT_FALSE(dialog.ChannelCombo()->isEnabled());
    EXPECT_FALSE(dialog.EventTypeCombo()->isEnabled());
    Choose(dialog.DiskCombo(), "SLAVE1");
    dialog.findChild<QPushButton*>("1")->click();
    const Params p = LastSearch();
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p.front(), (std::pair<std::string, std::string>{"searchType", "time"}));
    EXPECT_EQ(p.back(), (std::pair<std::string, std::string>{"hddNum", "1"}));
    EXPECT_TRUE(dialog.isVisible()); // a time search stays open

    // A disk name typed that is no disk: refused before anything is sent.
    dialog.DiskCombo()->setEditText("EXT-99");
    // The typed name matches no listed disk, so a message box is shown and the device's search
    // count stays at the one time search.
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"HDD is not exist"}));
    EXPECT_EQ(device->State().Recordings().PlaybackSearches().size(), 1u);

    // A refused request keeps the dialog open; Cancel closes without one.
    Choose(dialog.DiskCombo(), "ALL");
    Choose(dialog.SearchTypeCombo(), "EVENT SEARCH");
    // The search request is answered with status 500. The dialog stays open, and the count still
    // at 1 after Cancel shows that neither the refused request nor Cancel added a stored search.
    SetFault("/SearchPlayBack.cgi:status=500");
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.findChild<QPushButton*>("2")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(device->State().Recordings().PlaybackSearches().size(), 1u);
}

// With the disk list request failing, the dialog lists no disk and no channel and chooses no
// search type. The unread-list message appears twice: once at open and again at OK, and no search
// is sent.
TEST_F(PlaybackSearchTest, WithoutADiskListNothingIsChosen) {
    StartModel("K87R");
    SetFault("/GetDvrHDD.cgi:status=500");
    testsupport::MessageBoxRecorder boxes;
    CPlaybackSearchDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.DiskCombo()->count(), 0);
    EXPECT_EQ(dialog.ChannelCombo()->count(), 0);
    EXPECT_EQ(dialog.SearchTypeCombo()->currentIndex(), -1);
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{kDiskListUnread, kDiskListUnread}));
    EXPECT_TRUE(ParamsOf("/SearchPlayBack.cgi", "searchType").empty());

    // A DVR without disks offers "ALL" alone.
    sim::SimOptions o;
    // An empty disk set still gives the "ALL" entry, so a device without disks differs from one
    // whose list could not be read.
    o.disks = {};
    StartDevice(o);
    CPlaybackSearchDialog bare;
    bare.show();
    EXPECT_EQ(Items(bare.DiskCombo()), (std::vector<std::string>{"ALL"}));
}

TEST_F(PlaybackSearchTest, ADiskListCutShortListsNoDiskAndSaysSo) {
    // Disk 200 sits in byte 25 of the 33-byte map: half a reply leaves it out.
    sim::SimOptions o;
    o.disks = {0, 1, 200};
    StartDevice(o);
    // The connection closes partway through the reply body; the dialog lists no disk at all rather
    // than the disks read so far, and it chooses no search type.
    SetFault("/GetDvrHDD.cgi:closemidbody");
    testsupport::MessageBoxRecorder boxes;
    CPlaybackSearchDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.DiskCombo()->count(), 0);
    EXPECT_EQ(
        boxes.Texts(),
        (std::vector<std::string>{
            "The device's answer ended early: the disk list did not come whole, so no disk is listed."}));
    EXPECT_EQ(dialog.SearchTypeCombo()->currentIndex(), -1);
}

TEST_F(PlaybackSearchTest, ADiskListThatDidNotComeIsSaidAtOpenAndAtOK) {
    sim::SimOptions o;
    o.disks = kDiskListFaultDisks;
    StartDevice(o);
    // Each fault gets its own recorder and dialog, so each message list starts empty; the fault's
    // own text must appear once at open and exactly once more at OK.
    for (const DiskListFault& f : kDiskListFaults) {
        SCOPED_TRACE(f.name);
        SetFault(f.fault);
        testsupport::MessageBoxRecorder boxes;
        CPlaybackSearchDialog dialog;
        dialog.show();
        EXPECT_EQ(dialog.DiskCombo()->count(), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{f.said});
        // OK says it again, not that the device has no disk, and sends nothing.
        dialog.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{f.said, f.said}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(ParamsOf("/SearchPlayBack.cgi", "searchType").empty());
    }
}
