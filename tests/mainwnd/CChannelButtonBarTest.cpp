/*
 * Tests the channel button strip against a ShellTestHost, which records placement, selection, sent
 * switches and relayouts. For each model the bar builds its buttons (DVR, numbered channels, "<"
 * and ">"), pages them, keeps the selection in range, and passes switch requests and repositioning
 * to the right thread. Each test sets the host's model, resolution or selection, calls
 * CreateButtons, and then reads the buttons through the host's channel array.
 */
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

#include "mainwnd/CChannelButtonBar.h"
#include "mainwnd/ShellTestHost.h"
#include "platform/MessageBox.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

using mainwnd_test::ShellTestHost;

namespace {

class ChannelBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skin files are not needed for placement: an empty skins folder
        // leaves the buttons image-less.
        QDir().mkpath(QString::fromStdString(m_home.File("BMP")));
        m_bar.Attach(&m_host);
        m_host.widget.show();
    }
    // Visible channel buttons as "DVR" or channel numbers, then "<" and ">".
    std::string Strip() {
        std::string s;
        // Only the first Count() buttons are read, and hidden ones are skipped. Id 8410 prints as
        // DVR, 8427 and 8428 as the arrows, and any other id as its offset from 8410, so 8419
        // prints "9".
        for (int i = 0; i < m_bar.Count(); ++i) {
            CVtxButton& b = m_host.channel[i];
            if (b.isHidden())
                continue;
            const int id = b.ControlId();
            s += id == 8410 ? "DVR" : id == 8427 ? "<" : id == 8428 ? ">" : std::to_string(id - 8410);
            s += " ";
        }
        return s;
    }
    CVtxButton& Button(int id) {
        for (auto& b : m_host.channel)
            if (b.ControlId() == id)
                return b;
        // Falls back to channel[18], the last of the 19 buttons a K87R strip builds, when no
        // button has the id.
        return m_host.channel[18];
    }

    testsupport::TempProgramFolder m_home;
    ShellTestHost m_host;
    CChannelButtonBar m_bar;
};

TEST_F(ChannelBarTest, K87RVgaStartsOnThePageOfTheSelectedChannel) {
    // Selection 12 opens on the second page of eight, channels 9 to 16. That page shows only "<"
    // because 16 is the last channel.
    m_host.selectedSetting = 12;
    m_bar.CreateButtons();
    EXPECT_TRUE(m_bar.IsActive());
    EXPECT_EQ(m_bar.Count(), 19);
    EXPECT_EQ(m_bar.Selected(), 12);
    EXPECT_EQ(Strip(), "9 10 11 12 13 14 15 16 < ");
    EXPECT_EQ(Button(8419).geometry(), QRect(21, 32, 35, 28));
    EXPECT_EQ(Button(8427).geometry(), QRect(9, 37, 9, 16));
    m_bar.PageLeft();
    EXPECT_EQ(Strip(), "DVR 1 2 3 4 5 6 7 8 > ");
    EXPECT_EQ(Button(8428).geometry().topLeft(), QPoint(344, 37));
    // ImageIndex 0 marks the selected button and 1 marks the others; 8422 is channel 12.
    EXPECT_EQ(Button(8422).ImageIndex(), 0); // channel 12 selected
    EXPECT_EQ(Button(8411).ImageIndex(), 1);
}

TEST_F(ChannelBarTest, K87RQvgaPagesFourAtATime) {
    // Resolution 1 pages four at a time: DVR 1 2 3, then 4–7, 8–11, 12–15 and finally 16 alone.
    // The six PageRight calls show that further calls stay on that last page.
    m_host.resolution = 1;
    m_bar.CreateButtons();
    EXPECT_EQ(Strip(), "DVR 1 2 3 > ");
    m_bar.PageRight();
    EXPECT_EQ(Strip(), "4 5 6 7 < > ");
    m_bar.PageLeft();
    m_bar.PageLeft(); // already on the first page
    EXPECT_EQ(Strip(), "DVR 1 2 3 > ");
    for (int i = 0; i < 6; ++i)
        m_bar.PageRight();
    EXPECT_EQ(Strip(), "16 < ");
}

TEST_F(ChannelBarTest, K83RNeverPagesAndAnOutOfRangeSelectionIsReset) {
    m_host.productId = "K83R";
    // Selection 7 lies beyond K83R's four channels, so CreateButtons writes 0 back into the host.
    m_host.selectedSetting = 7;
    m_bar.CreateButtons();
    EXPECT_EQ(m_host.selectedSetting, 0);
    EXPECT_EQ(Strip(), "DVR 1 2 3 4 ");
    EXPECT_EQ(Button(8410).geometry().left(), 1);
    m_bar.PageRight();
    EXPECT_EQ(m_bar.FirstVisible(), 0);
    EXPECT_EQ(Strip(), "DVR 1 2 3 4 ");
}

TEST_F(ChannelBarTest, ModelsWithoutAStrip) {
    // CreateButtons runs again on the same bar for each model, and each call leaves the bar
    // inactive and empty.
    for (const char* model : {"K40T", "K77S", "XXXX"}) {
        m_host.productId = model;
        m_bar.CreateButtons();
        EXPECT_FALSE(m_bar.IsActive()) << model;
        EXPECT_EQ(m_bar.Count(), 0);
    }
    m_host.productId = "K87R";
    // A K87R without multichannel builds no strip either.
    m_host.multiChannel = false;
    m_bar.CreateButtons();
    EXPECT_FALSE(m_bar.IsActive());
}

TEST_F(ChannelBarTest, TwoChannelServerFixesItsSelection) {
    m_host.productId = "K32R";
    // Both the DVR selection 0 and an out-of-range 3 end up as channel 1 on this two-channel
    // server. Its two buttons sit 35 pixels apart, starting at x 20.
    for (BYTE setting : {BYTE(0), BYTE(3)}) {
        m_host.selectedSetting = setting;
        m_bar.CreateButtons();
        EXPECT_EQ(m_host.selectedSetting, 1);
        EXPECT_EQ(m_bar.Selected(), 1);
        EXPECT_EQ(m_host.channel[0].ImageIndex(), 0);
        EXPECT_EQ(m_host.channel[1].ImageIndex(), 1);
        EXPECT_EQ(m_host.channel[0].geometry(), QRect(20, 32, 35, 28));
        EXPECT_EQ(m_host.channel[1].geometry(), QRect(55, 32, 35, 28));
        EXPECT_TRUE(m_host.channel[1].isVisible());
    }
}

TEST_F(ChannelBarTest, SelectChannelFollowsTheStreamOnce) {
    m_host.productId = "K32R";
    m_host.devices.AddDevice(0, 0, 0, CControlDeviceList::kDisplayDevice);
    m_host.devices.AddDevice(0, 1, 0, CControlDeviceList::kDisplayDevice);
    m_bar.CreateButtons();
    // Called from a worker thread, and the results are read right after join, with no event
    // processing in between.
    std::thread compose([&] { m_bar.SelectChannel(2); });
    compose.join();
    EXPECT_EQ(m_host.selectedSetting, 2);
    EXPECT_EQ(m_host.channel[1].ImageIndex(), 0);
    EXPECT_EQ(m_host.channel[0].ImageIndex(), 1);
    EXPECT_EQ(m_host.devices.GetCurrentIndex(), 1);
    // The host counted one relayout. Selecting the same channel again changes nothing and adds
    // none.
    EXPECT_EQ(m_host.relayouts, 1);
    m_bar.SelectChannel(2);
    EXPECT_EQ(m_host.relayouts, 1);
}

TEST_F(ChannelBarTest, SwitchFromTheInterfaceThreadSendsAtOnceAndReportsFailure) {
    std::vector<std::string> boxes;
    auto old = platform::SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return platform::IDOK;
    });
    m_bar.CreateButtons();
    // Switching to the channel that is already selected returns 1 without sending anything.
    EXPECT_EQ(m_bar.SendChannelSwitch(0), 1); // already selected: nothing sent
    EXPECT_TRUE(m_host.sent.empty());
    EXPECT_EQ(m_bar.SendChannelSwitch(5), 1);
    ASSERT_EQ(m_host.sent.size(), 1u);
    EXPECT_EQ(m_host.sent[0].first, 5);
    // The switch is sent on the calling thread, since this test runs on the interface thread.
    EXPECT_EQ(m_host.sent[0].second, std::this_thread::get_id());
    EXPECT_EQ(m_bar.Selected(), 0); // the selection follows the stream
    // A failed send returns 0 and shows one message box.
    m_host.sendSucceeds = false;
    EXPECT_EQ(m_bar.SendChannelSwitch(6), 0);
    EXPECT_EQ(boxes.size(), 1u);
    platform::SetMessageBoxHandler(old);
}

TEST_F(ChannelBarTest, SwitchFromTheReceiverThreadIsSentByTheStripsOwnThread) {
    m_bar.CreateButtons();
    std::thread::id receiver;
    // The request comes from a worker that is neither the interface thread nor the strip's own
    // thread.
    std::thread worker([&] {
        receiver = std::this_thread::get_id();
        EXPECT_EQ(m_bar.SendChannelSwitch(3), 1);
    });
    worker.join();
    QElapsedTimer t;
    t.start();
    // Polls sent under the host's lock, for up to 20 seconds, until the strip's thread has sent
    // the switch.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_host.sentLock);
            if (!m_host.sent.empty())
                break;
        }
        ASSERT_LT(t.elapsed(), 20000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Shutdown comes before sent is read without the lock.
    m_bar.Shutdown();
    EXPECT_EQ(m_host.sent[0].first, 3);
    EXPECT_NE(m_host.sent[0].second, receiver);
    EXPECT_NE(m_host.sent[0].second, std::this_thread::get_id());
}

TEST_F(ChannelBarTest, RepositionFromAWorkerRunsOnTheInterfaceThread) {
    m_bar.CreateButtons();
    m_host.resolution = 1;
    // RepositionButtons from a worker only queues the work. The old placement stays until the
    // interface thread processes events.
    std::thread compose([&] { m_bar.RepositionButtons(); });
    compose.join();
    EXPECT_EQ(Strip(), "DVR 1 2 3 4 5 6 7 8 > "); // not yet moved
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(Strip(), "DVR 1 2 3 > ");
}

} // namespace
