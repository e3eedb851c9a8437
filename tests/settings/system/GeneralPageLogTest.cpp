// The General page's "Server Log" button against the simulated device: a
// reading ends in the model's log dialog, a second press cancels a reading
// that hangs, and the models without the button do not show it.
#include <QApplication>
#include <QLabel>
#include <QThread>
#include <QTreeWidget>

#include "settings/search/CDvrServerLogDialog.h"
#include "settings/search/CServerLogDialog.h"
#include "settings/system/PagesSimFixture.h"
#include "sim/FaultPlan.h"

using namespace pagestest;

namespace {

// Fixture for the General page's log button, with a wait that keeps the Qt event loop turning. The
// wait is needed because the page's reading, its busy flag and its modal dialog all move forward
// only while events are processed.
class GeneralPageLogTest : public PagesSimTest {
  protected:
    // Polls pred up to 1500 times, each round processing events for at most 10 ms and then
    // sleeping 2 ms, so the wait is bounded. It returns pred's last value, so a condition that
    // came true on the final round still counts.
    template <class Pred> static bool WaitUntil(Pred pred) {
        for (int i = 0; i < 1500 && !pred(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return pred();
    }
    // The page is a member of the window that Open or Reopen makes, so a reset of dialog takes it
    // away as well.
    ToolBoxPropertyPage& Page() { return dialog->m_GeneralPage; }
    // The button is looked up by its control id on every call, because each Reopen builds a new
    // window with new widgets.
    QPushButton* LogButton() { return Ctl<QPushButton>(&Page(), 1068); }
};

// Records what the watcher saw in the modal log dialog. rows stays -1 until a dialog with a tree
// list has been looked at, so the tests use -1 to mean that no dialog opened.
struct ModalSeen {
    bool dvrDialog = false;
    bool serverDialog = false;
    int rows = -1;
    std::string notice; // the line above the list, when shown
};

// Looks at the log dialog once it runs modally, then closes it.
void WatchLogDialog(QTimer& watcher, ModalSeen& seen) {
    // The timer fires every 10 ms. A tick with no modal widget does nothing, so the watcher simply
    // waits until the page opens its dialog.
    QObject::connect(&watcher, &QTimer::timeout, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Both casts are recorded so that a test can tell which of the two log dialog classes the
        // model opened.
        seen.dvrDialog = dynamic_cast<CDvrServerLogDialog*>(modal) != nullptr;
        seen.serverDialog = dynamic_cast<CServerLogDialog*>(modal) != nullptr;
        if (auto* list = modal->findChild<QTreeWidget*>())
            seen.rows = list->topLevelItemCount();
        // The text is taken only from a visible label, so a hidden or missing "cutNotice" label
        // leaves notice empty.
        if (auto* notice = modal->findChild<QLabel*>("cutNotice"); notice && notice->isVisible())
            seen.notice = notice->text().toStdString();
        // Rejecting the dialog ends its modal run, which hands control back to the page that
        // opened it.
        static_cast<QDialog*>(modal)->reject();
    });
    watcher.start(10);
}

// For each model the max-log box is checked first. The value typed last, 45, then bounds the rows
// that the dialog is expected to list.
TEST_F(GeneralPageLogTest, AReadingEndsInTheModelsLogDialog) {
    for (const char* model : {"K40T", "K87R"}) {
        SCOPED_TRACE(model);
        Open(model);
        ASSERT_TRUE(Show(&Page()));
        QLineEdit* maxLog = Ctl<QLineEdit>(&Page(), 1042);
        // A value above the range is clamped: "5000" becomes "2048".
        Type(maxLog, "5000");
        EXPECT_EQ(maxLog->text(), "2048");
        // Non-digits are dropped, so "4x5" keeps "45", the number of rows checked below.
        Type(maxLog, "4x5");
        EXPECT_EQ(maxLog->text(), "45");

        // The dialog runs modally from the page's message; look at it and close it.
        ModalSeen seen;
        QTimer watcher;
        WatchLogDialog(watcher, seen);
        LogButton()->click();
        // These checks run right after the click, before any events are processed: the button
        // already reads "Cancel" and the page reports a reading in progress.
        EXPECT_EQ(LogButton()->text(), "Cancel");
        EXPECT_TRUE(Page().IsFetching());
        // Both conditions are required, because seeing the dialog does not by itself show that the
        // page has left its fetching state.
        ASSERT_TRUE(WaitUntil([&] { return seen.rows >= 0 && !Page().IsFetching(); }));
        watcher.stop();
        // Each model opens exactly one of the two classes: K87R opens CDvrServerLogDialog and K40T
        // opens CServerLogDialog.
        EXPECT_EQ(seen.dvrDialog, std::string(model) == "K87R");
        EXPECT_EQ(seen.serverDialog, std::string(model) == "K40T");
        EXPECT_EQ(seen.rows, 45);
        EXPECT_EQ(seen.notice, ""); // a whole reading says nothing of a cut
        EXPECT_EQ(LogButton()->text(), "Server Log");
        // A whole reading raises no message box.
        EXPECT_TRUE(boxes.Texts().empty());
        // The window over this device is dropped before the next Open replaces the device.
        Reopen();
    }
}

TEST_F(GeneralPageLogTest, ASecondPressCancelsAHangingReading) {
    Open("K87R");
    ASSERT_TRUE(Show(&Page()));
    // The wait below counts two /Getlog.cgi requests before the second press, so the stall has
    // been reached by then.
    const auto fault = sim::ParseFaultSpec("/Getlog.cgi:stall@2");
    ASSERT_TRUE(fault);
    device->SetFaults({*fault});
    LogButton()->click();
    // The m_fBarShown flag is checked together with the request count, so the reading is known to
    // be hanging rather than not yet started.
    ASSERT_TRUE(WaitUntil([&] { return Sent("/Getlog.cgi") >= 2 && dialog->m_fBarShown.load(); }));
    // Pressing while fetching cancels the reading: the page stops fetching and the label returns
    // at once, with no event processing in between.
    LogButton()->click();
    EXPECT_FALSE(Page().IsFetching());
    EXPECT_EQ(LogButton()->text(), "Server Log");
    // The bar flag clears asynchronously, so this is a wait rather than a direct check.
    EXPECT_TRUE(WaitUntil([&] { return !dialog->m_fBarShown.load(); }));
    QApplication::processEvents();
    // The cancelled reading leaves no log dialog open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Pressed again, a reading starts anew.
    device->SetFaults({});
    // With the faults cleared, a fresh press starts a new reading, and a second press still
    // cancels it.
    LogButton()->click();
    EXPECT_TRUE(Page().IsFetching());
    LogButton()->click();
    EXPECT_FALSE(Page().IsFetching());
}

TEST_F(GeneralPageLogTest, AnEmptyOrFailedReadingSaysSo) {
    struct Case {
        const char* name;
        bool emptyLog;
        const char* fault;
        const char* message;
    };
    // The first case empties the simulator's log. The other two make a /Getlog.cgi request answer
    // status 500 at different points, and both lead to the same send-failure message.
    const Case cases[] = {
        {"empty log", true, nullptr, "The device's event log is empty."},
        {"refused count", false, "/Getlog.cgi:status=500@1", "Send command to device is failed !!"},
        {"refused page", false, "/Getlog.cgi:status=500@2", "Send command to device is failed !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("K87R");
        ASSERT_TRUE(Show(&Page()));
        if (c.emptyLog)
            device->State().Log().SetEntries({});
        if (c.fault) {
            const auto fault = sim::ParseFaultSpec(c.fault);
            ASSERT_TRUE(fault);
            device->SetFaults({*fault});
        }
        // The count is taken before the click, so only the boxes raised by this reading are
        // checked.
        const size_t before = boxes.Texts().size();
        LogButton()->click();
        ASSERT_TRUE(WaitUntil([&] { return !Page().IsFetching(); }));
        EXPECT_EQ(LogButton()->text(), "Server Log");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Exactly one new box is expected per case, and no dialog is open.
        ASSERT_EQ(boxes.Texts().size(), before + 1);
        EXPECT_EQ(boxes.Texts().back(), c.message);
        Reopen();
    }
}

TEST_F(GeneralPageLogTest, AReadingCutShortSaysSoAndShowsOnlyWhatCame) {
    // A cut reply announces its whole body, brings half of it and closes.
    struct Case {
        const char* model;
        const char* fault;
        int rows;            // rows of the log dialog; -1: no dialog opens
        const char* notice;  // the dialog's line above the list
        const char* message; // the message box, when one is shown
    };
    // Cutting the first request yields no entries, so only a message box appears. Cutting a later
    // request still opens the dialog, and its notice states how many rows came: 45 on K87R, 15 on
    // K40T.
    const Case cases[] = {
        {"K87R", "/Getlog.cgi:closemidbody@1", -1, "", "The device's answer ended early: no log entry came."},
        {"K87R", "/Getlog.cgi:closemidbody@3", 45,
         "The device's answer ended early: the list holds only the 45 log entries that came, not the whole "
         "log.",
         nullptr},
        {"K40T", "/Getlog.cgi:closemidbody@2", 15,
         "The device's answer ended early: the list holds only the 15 log entries that came, not the whole "
         "log.",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.fault);
        Open(c.model);
        ASSERT_TRUE(Show(&Page()));
        // The limit asked for is 300, well above the rows that either cut case delivers.
        Type(Ctl<QLineEdit>(&Page(), 1042), "300");
        const auto fault = sim::ParseFaultSpec(c.fault);
        ASSERT_TRUE(fault);
        device->SetFaults({*fault});
        const size_t before = boxes.Texts().size();
        ModalSeen seen;
        QTimer watcher;
        WatchLogDialog(watcher, seen);
        LogButton()->click();
        // Only the end of fetching is awaited. When no dialog opens, seen.rows stays -1, which is
        // what the first case expects.
        ASSERT_TRUE(WaitUntil([&] { return !Page().IsFetching(); }));
        watcher.stop();
        EXPECT_EQ(seen.rows, c.rows);
        EXPECT_EQ(seen.notice, c.notice);
        // A case with a message expects exactly one new box; a case with a dialog expects none.
        if (c.message) {
            ASSERT_EQ(boxes.Texts().size(), before + 1);
            EXPECT_EQ(boxes.Texts().back(), c.message);
        } else {
            EXPECT_EQ(boxes.Texts().size(), before);
        }
        EXPECT_EQ(LogButton()->text(), "Server Log");
        EXPECT_TRUE(WaitUntil([&] { return !dialog->m_fBarShown.load(); }));
        Reopen();
    }
}

TEST_F(GeneralPageLogTest, WhichModelsShowTheButtonTheTitleAndTheNames) {
    struct Case {
        const char* model;
        const char* firmware;
        bool log, title, names;
        const char* version;
    };
    // The K32R rows mark the thresholds: "1006" has no log button, "1009" has it, and "1010" adds
    // the two name boxes. The version label shows the firmware digits joined by dots, and an empty
    // firmware still yields a version that differs between K40T and K77S.
    const Case cases[] = {
        {"K87R", "1052", true, true, false, "1.0.5.2"}, {"K32R", "1006", false, true, false, "1.0.0.6"},
        {"K32R", "1009", true, true, false, "1.0.0.9"}, {"K32R", "1010", true, true, true, "1.0.1.0"},
        {"K40T", "", true, false, false, "1.0.1.0"},    {"K77S", "", false, false, false, "1.0.0.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.firmware);
        Open(c.model, c.firmware);
        ASSERT_TRUE(Show(&Page()));
        // isHidden reports only whether the page hid the control itself, so the result does not
        // depend on whether the control's parents are shown.
        EXPECT_EQ(!LogButton()->isHidden(), c.log);
        // The max-log box is shown and hidden together with the button.
        EXPECT_EQ(!Ctl<QLineEdit>(&Page(), 1042)->isHidden(), c.log);
        EXPECT_EQ(!Ctl<QLineEdit>(&Page(), 1474)->isHidden(), c.title);
        EXPECT_EQ(!Ctl<QLineEdit>(&Page(), 1475)->isHidden(), c.names);
        EXPECT_EQ(!Ctl<QLineEdit>(&Page(), 1476)->isHidden(), c.names);
        EXPECT_EQ(Ctl<QLabel>(&Page(), 1305)->text(), c.version);
        // The window is dropped here so it does not outlive this case's device, which the next
        // Open replaces before it makes a new window.
        dialog.reset();
    }
}

} // namespace
