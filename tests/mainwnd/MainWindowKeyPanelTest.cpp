// The key panel inside the main window: the panel buttons fold it out and
// in, and the window's commands and hot-point clicks reach the device.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/session/WindowMessages.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/MainWindowSimTest.h"
#include "mainwnd/remote/CtrlFile.h"
#include "mainwnd/remote/DeviceKeyLayout.h"
#include "mainwnd/remote/Rs485Command.h"
#include "support/widgets/WidgetTestApp.h"

#include <QTest>

namespace {

class MainWindowKeyPanelTest : public mainwnd_test::MainWindowSimTest {
  protected:
    // A K87R supervisor (type 19, several channels) in the N_VGA layout.
    void OpenK87RWindow() {
        StartDevice("K87R");
        std::ifstream in(std::string(QUENNET_SOURCE_DIR) + "/res/CtrlFile.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_home.Write("CtrlFile.ini", text.str());
        ASSERT_TRUE(ReadCtrlFile());
        BindDeviceTypesToCtrlFile();
        app->CSettingINI.m_iImageResolution = 0;
        ASSERT_TRUE(Window().OnInitDialog());
        ASSERT_EQ(app->C_ControlD.GetCurrentType(), 19);
        device->ClearRequests();
    }
    std::vector<sim::RequestRecord> RequestRecords(const std::string& path) const {
        std::vector<sim::RequestRecord> out;
        for (const auto& r : device->Requests())
            if (r.path == path)
                out.push_back(r);
        return out;
    }
};

TEST_F(MainWindowKeyPanelTest, PanelButtonsUnfoldTheTypesKeysAndFoldThemAgain) {
    OpenK87RWindow();
    const LayoutGeometry_Struct& row = LayoutRow(0);
    CLumarcDlg& w = Window();
    ASSERT_FALSE(w.IsPanelOpen());

    w.m_btnPanelUp.click();
    EXPECT_TRUE(w.IsPanelOpen());
    EXPECT_EQ(w.size(), QSize(row.rcWindowPanel.right, row.rcWindowPanel.bottom));
    EXPECT_TRUE(w.WindowRegion().contains(QPoint(row.rcWindowPanel.right / 2, row.rcWindowPanel.bottom - 3)));
    EXPECT_TRUE(w.m_btnPanelUp.isHidden());
    EXPECT_FALSE(w.m_btnPanelDown.isHidden());
    for (int slot = 0; slot < 68; ++slot) {
        const KeyButton_Struct& k = g_DeviceKeyLayout[19].key[size_t(slot)];
        // Firmware 1058 is older than 1078: the initialisation took the search key away.
        const bool present = (k.wFlags & KEY_PRESENT) != 0 && slot != 25;
        EXPECT_EQ((GetKeySlotFlags(19, slot) & KEY_PRESENT) != 0, present) << slot;
        // The recorder reports several channels: PTZ control stays with the strip.
        EXPECT_EQ(!w.m_btnKey[slot].isHidden(), present && slot != 60) << slot;
    }

    w.m_btnPanelDown.click();
    EXPECT_FALSE(w.IsPanelOpen());
    EXPECT_EQ(w.size(), QSize(row.rcWindow.right, row.rcWindow.bottom));
    EXPECT_FALSE(w.m_btnPanelUp.isHidden());
    EXPECT_TRUE(w.m_btnPanelDown.isHidden());
    for (int slot = 0; slot < 68; ++slot)
        EXPECT_TRUE(w.m_btnKey[slot].isHidden()) << slot;
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainWindowKeyPanelTest, WindowCommandsReachTheDevice) {
    OpenK87RWindow();
    CLumarcDlg& w = Window();
    EXPECT_EQ(KeyDeviceList(), &app->C_ControlD);

    // A key: the "[CH1]" command of the type's record, to the recorder itself.
    w.OnCommand(8250);
    auto keys = RequestRecords("/RS485Cmd.cgi");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].params.front(), (std::pair<std::string, std::string>{"Control", "K87R"}));
    EXPECT_FALSE(keys[0].body.empty());

    // The strip's channel command refreshes the linked devices first.
    w.OnCommand(8410 + 2);
    const auto channel = device->WaitForRequest("/SetChannel.cgi", 5000);
    ASSERT_TRUE(channel);
    const auto reset = RequestRecords("/PTZReset.cgi");
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_LT(reset[0].sequence, channel->sequence);
    EXPECT_EQ(channel->params, (std::vector<std::pair<std::string, std::string>>{
                                   {"Cookie", channel->params.front().second}, {"CH", "2"}}));

    // The R.E.T.R. item of the popup menu.
    EXPECT_EQ(device->State().RetrState(), 0);
    w.OnCommand(32781);
    EXPECT_EQ(device->State().RetrState(), 1);

    // The toggles and the POWER key.
    const BOOL turbo = app->f_Turbo.load();
    w.OnCommand(8310);
    EXPECT_NE(app->f_Turbo.load(), turbo);
    app->f_Connected = TRUE;
    const BOOL power = app->f_PowerState.load();
    device->ClearRequests();
    w.OnCommand(8311);
    EXPECT_EQ(RequestRecords("/RS485Cmd.cgi").size(), 1u);
    EXPECT_NE(app->f_PowerState.load(), power);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainWindowKeyPanelTest, HotPointClickIsSentAndTheListIsReleasedWithTheWindow) {
    OpenK87RWindow();
    app->w_HotPointX = 100;
    app->w_HotPointY = 200;
    platform::PostMessage(Window().Handle(), WM_POSTHOTPOINT, 0, 0);
    mainwnd_test::ProcessEvents();
    const auto sent = RequestRecords("/RS485Cmd.cgi");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x00, 0x00, 0x00})); // type 19 has no hot-point frame
    EXPECT_EQ(app->w_HotPointMarkX.load(), 58);
    EXPECT_EQ(app->w_HotPointMarkY.load(), 104);
    EXPECT_EQ(app->w_HotPointMarkCount.load(), 4);

    m_window.reset();
    EXPECT_EQ(KeyDeviceList(), nullptr);
}


// The pointer over the window is followed without a button held: the hot
// point is where the operator clicks (no drag first), and the clock field
// knows the pointer is over it.
TEST_F(MainWindowKeyPanelTest, APlainClickAimsTheHotPointWhereThePointerIs) {
    OpenK87RWindow();
    CLumarcDlg& w = Window();
    w.show();
    mainwnd_test::ProcessEvents();
    app->b_MouseMode = 2;
    app->f_VideoRunning = TRUE;
    const QPoint over = w.ClockField().center();
    QTest::mouseMove(&w, over);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(app->pt_MousePos, over);
    EXPECT_EQ(app->w_HotPointX.load(), over.x());

    const WinRect video = LayoutRow(0).rcVideo.ToWinRect();
    const QPoint aim(video.left + 200, video.top + 150);
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, aim);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(app->w_HotPointX.load(), aim.x());
    EXPECT_EQ(app->w_HotPointY.load(), aim.y());
    EXPECT_EQ(RequestRecords("/RS485Cmd.cgi").size(), 1u);
}

// Escape from full screen brings the channel strip back exactly as it was:
// the paged-out buttons stay hidden.
TEST_F(MainWindowKeyPanelTest, EscapeFromFullScreenRestoresTheChannelStripAsItWas) {
    OpenK87RWindow();
    CLumarcDlg& w = Window();
    w.m_rcFullScreen = QRect(0, 0, 800, 600);
    w.show();
    mainwnd_test::ProcessEvents();
    auto shown = [&w] {
        std::vector<bool> v;
        for (auto& b : w.m_btnChannel)
            v.push_back(b.isVisibleTo(&w));
        return v;
    };
    const std::vector<bool> before = shown();
    int createdButHidden = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (w.m_btnChannel[i].IsCreated() && !before[i])
            ++createdButHidden;
    ASSERT_GT(createdButHidden, 0); // the strip pages: some buttons wait off the page

    w.OnCommand(8201);
    w.EnterFullScreenWindow();
    mainwnd_test::ProcessEvents();
    for (auto& b : w.m_btnChannel)
        EXPECT_FALSE(b.isVisibleTo(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(shown(), before);
}


} // namespace
