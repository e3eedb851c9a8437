// The Search List page in the settings window against the simulated DVR:
// the disk list arrives from the worker, a download pages through the
// device's list with the window's progress bar, the Full List opens on it and
// a pick shows the Network Backup page; the page's messages for no disk, no
// answer, no record and a failed page; closing the window mid-download stops
// the worker. The event log reading reports on the same bar.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "core/session/CoreThread.h"
#include "services/search/SearchTestSupport.h"
#include "services/search/ServerLogFetch.h"
#include "settings/MySystemDialog.h"
#include "settings/pages/PageControls.h"
#include "settings/search/CFullListDialog.h"
#include "settings/search/PickedEvent.h"
#include "settings/search/SearchProgress.h"
#include "support/MessageBoxRecorder.h"
#include "support/widgets/WidgetTestApp.h"

using namespace searchtest;
using pagectl::Control;

namespace {

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
        QApplication::processEvents();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class EventPageTest : public SearchDeviceTest {
  protected:
    void StartDvr(std::vector<int> disks, int pageSize = 100, std::vector<int> emptyDisks = {}) {
        sim::SimOptions o;
        o.model = "K87R";
        o.disks = std::move(disks);
        o.emptyDisks = std::move(emptyDisks);
        o.searchPageSize = pageSize;
        StartDevice(o);
        g_lpApp->fl_ScaleFactor = 1.0f;
    }
    // Opens the settings window and shows the Search List page; waits for its disk list.
    CEventPage& OpenPage(BYTE savedType = 0, WORD savedHDD = 0, WORD savedMax = 100) {
        ClearPickedEvent();
        dialog = std::make_unique<MySystemDialog>("System setting", nullptr, 0);
        dialog->m_LocalOptions.bSearchListType = savedType;
        dialog->m_LocalOptions.wSearchListHDD = savedHDD;
        dialog->m_LocalOptions.wSearchListMaxNumber = savedMax;
        EXPECT_TRUE(dialog->Create());
        CEventPage& page = dialog->m_SearchListPage;
        EXPECT_TRUE(dialog->SetActivePage(&page));
        EXPECT_TRUE(WaitUntil([&page] { return !page.IsBusy(); }));
        return page;
    }
    static QComboBox* Disks(CEventPage& page) { return Control<QComboBox>(&page, 1195); }
    static QComboBox* Kinds(CEventPage& page) { return Control<QComboBox>(&page, 1196); }
    static QLineEdit* Maximum(CEventPage& page) { return Control<QLineEdit>(&page, 1040); }
    static QPushButton* Download(CEventPage& page) { return Control<QPushButton>(&page, 1068); }
    static void TypeMaximum(CEventPage& page, const char* text) {
        Maximum(page)->selectAll();
        QTest::keyClicks(Maximum(page), text);
    }
    // Presses "Download HDD List" and waits until the page is idle again;
    // onList runs on the Full List dialog while it is open (the dialog is
    // closed afterwards if onList left it open).
    void RunDownload(CEventPage& page, const std::function<void(CFullListDialog&)>& onList = {}) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CFullListDialog* list = page.FullList();
            if (!list || !list->isVisible() || seen)
                return;
            seen = true;
            if (onList)
                onList(*list);
            if (page.FullList())
                page.FullList()->done(0);
        });
        poll.start();
        QTest::mouseClick(Download(page), Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&page] { return !page.IsBusy() && !page.FullList(); }));
        fullListOpened = seen;
    }

    void TearDown() override {
        dialog.reset();
        SearchDeviceTest::TearDown();
    }

    testsupport::MessageBoxRecorder boxes;
    std::unique_ptr<MySystemDialog> dialog;
    bool fullListOpened = false;
};

} // namespace

TEST_F(EventPageTest, DownloadsTheChosenListAndPicksAnEventForTheBackup) {
    StartDvr({0, 2, 9}, 12);
    CEventPage& page = OpenPage(4, 9, 300); // MOTION, disk 9, 300
    EXPECT_EQ(ParamsOf("/GetDvrHDD.cgi", "Cookie").size(), 1u);
    ASSERT_EQ(Disks(page)->count(), 3);
    EXPECT_EQ(Disks(page)->itemText(0), "MASTER1");
    EXPECT_EQ(Disks(page)->itemText(1), "MASTER2");
    EXPECT_EQ(Disks(page)->itemText(2), "EXT-06");
    EXPECT_EQ(Disks(page)->currentIndex(), 2); // the saved disk
    EXPECT_EQ(Kinds(page)->currentText(), "MOTION");
    EXPECT_EQ(Maximum(page)->text(), "300");
    EXPECT_TRUE(Disks(page)->isEnabled());
    EXPECT_TRUE(Download(page)->isEnabled());

    // The maximum is clamped while typing; the kind comes from the list.
    TypeMaximum(page, "5000");
    EXPECT_EQ(Maximum(page)->text(), "2048");
    TypeMaximum(page, "15");
    Kinds(page)->setCurrentIndex(0);
    emit Kinds(page)->activated(0);

    device->ClearRequests();
    std::vector<std::string> rows;
    RunDownload(page, [&rows](CFullListDialog& list) {
        EXPECT_EQ(list.windowTitle(), "Full Record List");
        for (int i = 0; i < list.List()->topLevelItemCount(); ++i)
            rows.push_back(list.List()->topLevelItem(i)->text(3).toStdString());
        list.List()->setCurrentItem(list.List()->topLevelItem(2));
        QTest::mouseClick(list.findChild<QPushButton*>("1068"), Qt::LeftButton); // "Download": pick
    });
    EXPECT_TRUE(fullListOpened);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "STATE"), (std::vector<std::string>{"LAST", "PREV"}));
    EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "HDD"), (std::vector<std::string>{"9", "9"}));
    EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "TYPE"), (std::vector<std::string>{"8", "8"}));
    ASSERT_EQ(page.SearchList().size(), 15u);
    EXPECT_EQ(rows.size(), 15u);
    EXPECT_EQ(page.State().m_wCurExitListNumber, 15);
    // The bar went through the window's mailbox: its total is the maximum, and it is hidden again.
    EXPECT_EQ(dialog->m_iBarTotal.load(), 15);
    EXPECT_TRUE(WaitUntil([this] { return !dialog->m_fBarShown.load(); }));

    // The third row's event goes to the Network Backup page, which is shown and takes it.
    const SEARCH_LIST_RECORD& third = page.SearchList()[2];
    EXPECT_TRUE(WaitUntil([this] { return dialog->GetActivePage() == &dialog->m_NetworkBackupPage; }));
    EXPECT_EQ(g_PickedEvent.bValid, 0);
    const DownloadFilePage& backup = dialog->m_NetworkBackupPage;
    EXPECT_EQ(backup.HDDIndex(), 2);
    EXPECT_EQ(backup.Channel(),
              SearchListChannel(third.bEventCode) ? SearchListChannel(third.bEventCode) : 1u);
    EXPECT_EQ(backup.findChild<QDateEdit*>("239")->date(),
              QDate(2000 + third.bYear, third.bMonth, third.bDay));
    EXPECT_EQ(backup.findChild<QTimeEdit*>("238")->time(), QTime(third.bHour, third.bMinute, third.bSecond));

    // APPLY keeps what the operator changed: the kind and the maximum, the disk as it was saved.
    SettingsLocalOptions o = dialog->m_LocalOptions;
    page.StoreLocalOptions(o);
    EXPECT_TRUE(o.fSearchListChanged);
    EXPECT_EQ(o.bSearchListType, 0);
    EXPECT_EQ(o.wSearchListMaxNumber, 15);
    EXPECT_EQ(o.wSearchListHDD, 9);
    Disks(page)->setCurrentIndex(1);
    emit Disks(page)->activated(1);
    page.StoreLocalOptions(o);
    EXPECT_EQ(o.wSearchListHDD, 2); // the disk number, not the list index
}

TEST_F(EventPageTest, NoDiskNoAnswerNoRecordAndAFailedPage) {
    const std::string noDisk = "HDD is not exist";
    const std::string failed = "Send command to device is failed !!";
    const std::string noData = "NO LIST DATA";

    // A device without disks: the disk list is shut and a download is refused.
    StartDvr({});
    CEventPage* page = &OpenPage();
    EXPECT_EQ(Disks(*page)->count(), 0);
    EXPECT_FALSE(Disks(*page)->isEnabled());
    RunDownload(*page);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{noDisk}));
    EXPECT_TRUE(ParamsOf("/GetSearchList.cgi", "STATE").empty());
    dialog.reset();

    // No answer to the disk list: nothing is loaded, not even the saved kind,
    // and the download says that the list could not be read.
    StartDvr({0, 1});
    SetFault("/GetDvrHDD.cgi:status=500");
    page = &OpenPage(3, 0, 50);
    EXPECT_EQ(Disks(*page)->count(), 0);
    EXPECT_EQ(Kinds(*page)->currentIndex(), -1);
    EXPECT_EQ(Maximum(*page)->text(), "0");
    RunDownload(*page);
    EXPECT_EQ(boxes.Texts().back(), kDiskListUnread);
    dialog.reset();

    // A maximum of 0 asks nothing; a disk without recordings lists nothing.
    StartDvr({0, 1}, 100, {1});
    page = &OpenPage(0, 1, 0);
    RunDownload(*page);
    EXPECT_EQ(boxes.Texts().back(), noData);
    EXPECT_TRUE(ParamsOf("/GetSearchList.cgi", "STATE").empty());
    TypeMaximum(*page, "40");
    RunDownload(*page);
    EXPECT_EQ(boxes.Texts().back(), noData);
    EXPECT_EQ(ParamsOf("/GetSearchList.cgi", "STATE"), (std::vector<std::string>{"LAST"}));
    EXPECT_FALSE(fullListOpened);

    // The second page fails: the message, no list, the first page kept.
    Disks(*page)->setCurrentIndex(0);
    emit Disks(*page)->activated(0);
    TypeMaximum(*page, "250");
    SetFault("/GetSearchList.cgi:status=500@2");
    const size_t shown = boxes.Texts().size();
    RunDownload(*page);
    EXPECT_FALSE(fullListOpened);
    ASSERT_EQ(boxes.Texts().size(), shown + 1);
    EXPECT_EQ(boxes.Texts().back(), failed);
    EXPECT_EQ(page->SearchList().size(), 100u);
    EXPECT_TRUE(WaitUntil([this] { return !dialog->m_fBarShown.load(); }));
    EXPECT_TRUE(Download(*page)->isEnabled());
}

TEST_F(EventPageTest, AListCutShortSaysSoAndShowsOnlyWhatCame) {
    // A cut reply announces its whole body, brings half of it and closes.
    struct Case {
        const char* name;
        int pageSize; // records of one reply
        const char* fault;
        int rows;            // rows of the Full List; -1: it does not open
        const char* notice;  // its line above the list
        const char* message; // the page's message box, when one is shown
    };
    const Case cases[] = {
        {"second page", 100, "/GetSearchList.cgi:closemidbody@2", 149,
         "The device's answer ended early: the list holds only the 149 records that came, not the device's "
         "whole list.",
         nullptr},
        {"no whole record", 1, "/GetSearchList.cgi:closemidbody@1", -1, "",
         "The device's answer ended early: no record of the list came."},
        {"whole", 100, nullptr, 250, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartDvr({0}, c.pageSize);
        CEventPage& page = OpenPage(0, 0, 250);
        if (c.fault)
            SetFault(c.fault);
        boxes.Clear();
        int rows = -1;
        std::string notice;
        RunDownload(page, [&](CFullListDialog& list) {
            rows = list.List()->topLevelItemCount();
            if (auto* line = list.CutNotice(); line && line->isVisible())
                notice = line->text().toStdString();
        });
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(boxes.Texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_TRUE(WaitUntil([this] { return !dialog->m_fBarShown.load(); }));
        EXPECT_TRUE(Download(page)->isEnabled());
        dialog.reset();
    }
}

TEST_F(EventPageTest, ADiskListCutShortListsNoDiskAndSaysSo) {
    // Disk 200 sits in byte 25 of the 33-byte map: half a reply leaves it out.
    const std::string cut =
        "The device's answer ended early: the disk list did not come whole, so no disk is listed.";
    StartDvr({0, 1, 200});
    SetFault("/GetDvrHDD.cgi:closemidbody");
    CEventPage& page = OpenPage();
    EXPECT_EQ(Disks(page)->count(), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{cut});
    // The Network Backup page of the same window reads the disk list too.
    boxes.Clear();
    ASSERT_TRUE(dialog->SetActivePage(&dialog->m_NetworkBackupPage));
    EXPECT_EQ(Control<QComboBox>(&dialog->m_NetworkBackupPage, DownloadFilePage::IDC_HDD)->count(), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{cut});
}

TEST_F(EventPageTest, ADiskListThatDidNotComeIsSaidAtOpenAndAtDownload) {
    StartDvr(kDiskListFaultDisks);
    for (const DiskListFault& f : kDiskListFaults) {
        SCOPED_TRACE(f.name);
        SetFault(f.fault);
        boxes.Clear();
        CEventPage& page = OpenPage();
        EXPECT_EQ(Disks(page)->count(), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{f.said});
        // "Download HDD List" says it again, not that the device has no disk.
        RunDownload(page);
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{f.said, f.said}));
        EXPECT_TRUE(ParamsOf("/GetSearchList.cgi", "STATE").empty());
        dialog.reset();
    }
}

TEST_F(EventPageTest, ClosingTheWindowStopsARunningDownload) {
    StartDvr({0}, 100);
    CEventPage& page = OpenPage(0, 0, 500);
    const int threadsBefore = CoreThread::LiveCount();
    SetFault("/GetSearchList.cgi:stall@2");
    QTest::mouseClick(Download(page), Qt::LeftButton);
    EXPECT_TRUE(page.IsBusy());
    EXPECT_FALSE(Download(page)->isEnabled()); // one download at a time
    ASSERT_TRUE(WaitForRequests("/GetSearchList.cgi", 2));
    EXPECT_TRUE(WaitUntil([this] { return dialog->m_fBarShown.load(); }));
    // EXIT: the stalled request is woken, the worker joined, nothing is shown.
    dialog->DestroyWindow();
    EXPECT_FALSE(page.IsBusy());
    EXPECT_EQ(CoreThread::LiveCount(), threadsBefore);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(page.FullList(), nullptr);
}

TEST_F(EventPageTest, TheLogReadingReportsOnTheWindowsBar) {
    sim::SimOptions o;
    o.model = "K87R";
    o.logEntries = 420;
    StartDevice(o);
    OpenPage();
    CServerLogReader reader;
    ASSERT_TRUE(reader.Start(100, 0, SettingsWindowProgress()));
    EXPECT_TRUE(WaitUntil([this] { return dialog->m_iBarTotal.load() == 100; }));
    EXPECT_TRUE(WaitUntil([&reader] { return !reader.IsRunning(); }));
    EXPECT_EQ(reader.Count(), 100);
    EXPECT_TRUE(WaitUntil([this] { return !dialog->m_fBarShown.load(); }));
}
