#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginReply.h"
#include "core/session/LoginResource.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SyncHandles.h"
#include "core/session/SystemObject.h"
#include "core/stream/PipelineHooks.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/MainWindowSimTest.h"
#include "mainwnd/remote/CCameraZoomToolbarDialog.h"
#include "mainwnd/remote/KeySlots.h"
#include "platform/MessageBox.h"
#include "sim/DeviceSimulator.h"
#include "sim/FaultPlan.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

class MainWindowInitTest : public mainwnd_test::MainWindowSimTest {
  protected:
    void ExpectWindowShape(unsigned layout) {
        const auto& row = LayoutRow(layout);
        EXPECT_EQ(app->w_LayoutIndex.load(), layout);
        EXPECT_EQ(Window().size(), QSize(row.rcWindow.right, row.rcWindow.bottom));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Window().m_btnTitle[i].geometry(),
                      QRect(row.wTitleX + i * 17, row.wTitleY, row.wTitleWidth, row.wTitleHeight));
        EXPECT_EQ(Window().m_btnPower.geometry(),
                  QRect(row.wPowerRight - row.wPowerWidth, row.wPowerTop, row.wPowerWidth, row.wPowerHeight));
        EXPECT_EQ(Window().m_btnPanelUp.geometry(), QRect(row.wPanelUpX, row.wPanelUpY, 32, 32));
        Window().SetPanelOpen(TRUE);
        Window().RepositionControls();
        EXPECT_EQ(Window().size(), QSize(row.rcWindowPanel.right, row.rcWindowPanel.bottom));
        EXPECT_TRUE(Window().WindowRegion().contains(
            QPoint(row.rcWindowPanel.right / 2, row.rcWindowPanel.bottom - 2)));
        EXPECT_FALSE(Window().WindowRegion().contains(QPoint(0, 0))); // rounded corner
        Window().SetPanelOpen(FALSE);
        Window().RepositionControls();
        EXPECT_EQ(Window().size(), QSize(row.rcWindow.right, row.rcWindow.bottom));
    }
    void ExpectStartEventsSet() {
        EXPECT_EQ(WaitForHandle(app->h_StartToGetJpegImageEvent, 0), platform::WAIT_OBJECT_0);
        EXPECT_EQ(WaitForHandle(app->h_StartConnectionTimerEvent, 0), platform::WAIT_OBJECT_0);
    }
};

TEST_F(MainWindowInitTest, K87RSupervisorOpensTheRecorderLayout) {
    StartDevice("K87R");
    app->CSettingINI.m_bSelectedChannel = 17; // out of range: channel 0
    app->CSettingINI.m_iImageResolution = 0;
    ASSERT_TRUE(Window().OnInitDialog());
    const auto info = Requests("/Getdeviceinfo.cgi");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].at("CH"), "0");
    EXPECT_EQ(info[0].at("RES"), "0");
    EXPECT_EQ(info[0].at("NEWHR"), "1");
    EXPECT_FALSE(info[0].at("Cookie").empty());
    ExpectWindowShape(0);
    // The strip: DVR and channels 1-8, the right arrow after them.
    EXPECT_TRUE(Window().m_ChannelButtonBar.IsActive());
    EXPECT_EQ(Window().m_btnChannel[0].geometry(), QRect(21, 32, 40, 28));
    EXPECT_FALSE(Window().m_btnChannel[9].isHidden() && Window().m_btnChannel[8].isHidden());
    EXPECT_TRUE(Window().m_btnChannel[9].isHidden());
    EXPECT_EQ(Window().m_btnChannel[18].geometry().topLeft(), QPoint(344, 37));
    // Supervisor: every tool, standing right to left from (688, 34).
    ASSERT_EQ(Window().m_ToolButtonSet.GetCount(), 7);
    EXPECT_EQ(Window().m_btnTool[6].geometry(), QRect(688, 34, 26, 26));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(Window().m_btnTool[i].isEnabled()) << i;
    EXPECT_EQ(app->b_UserLevelIndex.load(), 0);
    EXPECT_EQ(app->C_ControlD.GetCurrentType(), 19);
    ExpectStartEventsSet();
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainWindowInitTest, K32RWritesTheAlarmSourceAndShowsTwoChannels) {
    StartDevice("K32R");
    std::vector<uint8_t> alarm = device->State().Section(11);
    alarm[9] = 0;
    device->State().SetSection(11, alarm);
    app->CSettingINI.m_bSelectedChannel = 0;
    ASSERT_TRUE(Window().OnInitDialog());
    const auto info = Requests("/Getdeviceinfo.cgi");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].at("CH"), "1");
    EXPECT_EQ(info[0].at("NEWHR"), "1");
    EXPECT_EQ(device->State().Section(11)[9], 12);
    ExpectWindowShape(6);
    EXPECT_EQ(Window().m_btnChannel[0].geometry(), QRect(20, 32, 35, 28));
    EXPECT_EQ(Window().m_btnChannel[1].geometry(), QRect(55, 32, 35, 28));
    EXPECT_EQ(Window().m_btnChannel[0].ImageIndex(), 0);
    EXPECT_EQ(Window().m_btnChannel[1].ImageIndex(), 1);
    ExpectStartEventsSet();
}

TEST_F(MainWindowInitTest, K32RNormalUserMaySnapshotAndRecordOnly) {
    StartDevice("K32R", "operator", "1470");
    std::vector<uint8_t> alarm = device->State().Section(11);
    alarm[9] = 5; // a source already chosen is kept
    device->State().SetSection(11, alarm);
    ASSERT_TRUE(Window().OnInitDialog());
    EXPECT_TRUE(Requests("/SetSysCfg.cgi").empty());
    EXPECT_EQ(app->b_UserLevelIndex.load(), 3);
    for (int id : {1002, 1004, 1005})
        EXPECT_TRUE(Tool(id)->isEnabled()) << id;
    for (int id : {1007, 1008, 999, 1006})
        EXPECT_FALSE(Tool(id)->isEnabled()) << id;
    ExpectStartEventsSet();
}

TEST_F(MainWindowInitTest, K40TAlwaysAsksForChannelTwo) {
    StartDevice("K40T", "guest", "0000");
    app->CSettingINI.m_bSelectedChannel = 0;
    ASSERT_TRUE(Window().OnInitDialog());
    const auto info = Requests("/Getdeviceinfo.cgi");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].at("CH"), "2");
    EXPECT_EQ(info[0].at("NEWHR"), "1");
    ExpectWindowShape(12);
    EXPECT_FALSE(Window().m_ChannelButtonBar.IsActive());
    EXPECT_EQ(app->b_UserLevelIndex.load(), 2);
    EXPECT_TRUE(Tool(1002)->isEnabled());
    for (int id : {1007, 1008, 999, 1004, 1005, 1006})
        EXPECT_FALSE(Tool(id)->isEnabled()) << id;
    // The window stands centred in the work area, the camera's zoom strip just
    // left of it, and the strip hears the stream. The strip touches the window
    // but never lies over it: a window over the picture makes a screen capture
    // read the picture in parts, and a picture arriving between them shows in
    // the capture mixed from two.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const auto& row = LayoutRow(12);
    EXPECT_EQ(Window().pos(),
              QPoint((work.width() - row.rcWindow.right) >> 1, (work.height() - row.rcWindow.bottom) >> 1));
    ASSERT_TRUE(Window().m_CameraZoomToolbar);
    EXPECT_TRUE(Window().m_CameraZoomToolbar->isVisible());
    const QRect strip = Window().m_CameraZoomToolbar->geometry();
    EXPECT_FALSE(strip.intersects(Window().geometry()))
        << "strip x " << strip.left() << ".." << strip.right() << ", window from x " << Window().x();
    EXPECT_EQ(strip.topLeft(), Window().pos() - QPoint(strip.width(), 0));
    EXPECT_EQ(GetPipelineHooks().cameraToolbar, Window().m_CameraZoomToolbar->Handle());
    ExpectStartEventsSet();
}

TEST_F(MainWindowInitTest, SupervisorMendsTheKrm507ModelText) {
    StartDevice("K87R");
    std::vector<uint8_t> inf = device->State().Section(0);
    std::memcpy(inf.data() + 24, "KRM-507Z", 8);
    device->State().SetSection(0, inf);
    ASSERT_TRUE(Window().OnInitDialog());
    const auto written = device->State().Section(0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data() + 24), 8),
              std::string("KRM-507\0", 8));
}

TEST_F(MainWindowInitTest, RecordersBefore1078LoseThePlaybackSearchKey) {
    for (const char* fw : {"1077", "1078"}) {
        StartDevice("K87R", "admin", "1234", fw);
        ASSERT_TRUE(Window().OnInitDialog());
        const bool kept = std::string(fw) == "1078";
        for (int type : {14, 19, 20, 21, 22, 23})
            EXPECT_EQ((GetKeySlotFlags(type, 25) & 0x2) != 0, kept) << fw << " type " << type;
        EXPECT_EQ(GetKeySlotFlags(6, 25), 0); // a type without the key
        // The multi-channel recorder leaves PTZ control to the strip.
        EXPECT_EQ(GetKeySlotFlags(11, 60), 0);
        m_window.reset();
        device->Stop();
        RestoreKeySlotFlags();
    }
}

TEST_F(MainWindowInitTest, ThePipelineSwitchesTheSkinAndPagesTheStripFromItsThread) {
    StartDevice("K87R");
    ASSERT_TRUE(Window().OnInitDialog());
    std::thread compose([&] {
        app->b_ResolutionIndex = 1;
        app->w_LayoutIndex = 1;
        const PipelineHooks hooks = GetPipelineHooks();
        hooks.switchSkin(SkinSwitch::NQvga);
        hooks.repositionChannelButtons();
        hooks.selectChannel(2);
    });
    compose.join();
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(Window().size(), QSize(370, 366));
    EXPECT_EQ(Window().m_btnTitle[2].geometry().left(), 345);
    EXPECT_EQ(Window().m_btnTool[6].geometry(), QRect(336, 35, 26, 26));
    // QVGA: DVR and channels 1-3, then the right arrow.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Window().m_btnChannel[i].isHidden()) << i;
    EXPECT_TRUE(Window().m_btnChannel[4].isHidden());
    EXPECT_FALSE(Window().m_btnChannel[18].isHidden());
    EXPECT_EQ(Window().m_ChannelButtonBar.Selected(), 2);
    EXPECT_EQ(Window().m_btnChannel[2].ImageIndex(), 0);
    EXPECT_EQ(app->CSettingINI.m_bSelectedChannel, 2);
}

TEST_F(MainWindowInitTest, NoDeviceInformationShowsWhyAndDoesNotOpen) {
    struct Case {
        sim::FaultSpec fault;
        const char* message;
    };
    const Case cases[] = {
        {{"/Getdeviceinfo.cgi", sim::FaultKind::Status, 404, 0}, "It couldn't connect to device"},
        // The whole body announced, half of it sent, then the connection closes.
        {{"/Getdeviceinfo.cgi", sim::FaultKind::CloseMidBody, 0, 0},
         "The device's answer to the device information request ended early. The sign-in stops; please "
         "connect again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StartDevice("K87R");
        m_boxes.clear();
        device->SetFaults({c.fault});
        // A window that opened all the same is closed, so the test ends.
        QTimer opened;
        QObject::connect(&opened, &QTimer::timeout, [this] {
            if (m_window && m_window->isVisible())
                m_window->done(QDialog::Accepted);
        });
        opened.start(50);
        EXPECT_EQ(Window().DoModal(), QDialog::Rejected);
        EXPECT_TRUE(Window().InitFailed());
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(m_boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(WaitForHandle(app->h_StartToGetJpegImageEvent, 0), platform::WAIT_TIMEOUT);
        m_window.reset(); // the destructor copes with the early stop
        EXPECT_EQ(app->lp_MainDialog.load(), nullptr);
    }
}

// The two-channel server's sign-in writes alarm inputs 3 and 4 to channel 2.
// A write the device refuses, or whose answer never came (the device may have
// stored it), is told once, in a box from the main window once it runs; the
// window opens all the same.
TEST_F(MainWindowInitTest, K32RAlarmSourceWriteNotTakenIsToldOnceTheWindowRuns) {
    const std::string holds = " The Alarm page of the settings shows the sources the device holds.";
    const std::string refused =
        "The device refused the alarm video source sent at sign-in (alarm inputs 3 and 4 show channel 2)." +
        holds;
    const std::string unconfirmed =
        "The device did not confirm the alarm video source sent at sign-in (alarm "
        "inputs 3 and 4 show channel 2): it may or may not have stored it." +
        holds;
    struct Case {
        const char* fault;
        std::string text;
        uint8_t stored; // the source the device holds afterwards
    } cases[] = {
        {"/SetSysCfg.cgi:status=500", refused, 0},
        {"/SetSysCfg.cgi:noreply", unconfirmed, 12},
        {"/SetSysCfg.cgi:reset", unconfirmed, 12},
        {"/SetSysCfg.cgi:garbage", unconfirmed, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        StartDevice("K32R");
        std::vector<uint8_t> alarm = device->State().Section(11);
        alarm[9] = 0;
        device->State().SetSection(11, alarm);
        m_boxes.clear();
        device->SetFaults({*sim::ParseFaultSpec(c.fault)});
        // The window closes once it has run a while with its box shown (or not).
        int ticks = 0;
        QTimer running;
        QObject::connect(&running, &QTimer::timeout, [this, &ticks] {
            if (m_window && m_window->isVisible() && (!m_boxes.empty() || ++ticks > 100))
                m_window->done(QDialog::Accepted);
        });
        running.start(50);
        EXPECT_EQ(Window().DoModal(), QDialog::Accepted);
        EXPECT_EQ(m_boxes, std::vector<std::string>{c.text});
        EXPECT_EQ(device->State().Section(11)[9], c.stored);
        EXPECT_EQ(Requests("/SetSysCfg.cgi").size(), 1u);
        m_window.reset();
    }
}

// Without its skins folder the window still opens, its controls without
// images; the operator is told which folder is missing, in one box for the
// whole run however many bitmaps fail, layout switches included.
TEST_F(MainWindowInitTest, AMissingSkinsFolderIsToldOnceByName) {
    ASSERT_TRUE(QFile::remove(QString::fromStdString(m_home.File("BMP"))));
    StartDevice("K87R");
    ASSERT_TRUE(Window().OnInitDialog());
    Window().SwitchLayoutNQvga();
    Window().SwitchLayoutNVga();
    EXPECT_TRUE(Window().Background(0).isNull());
    ExpectStartEventsSet();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"The skins folder " + m_home.File("BMP") +
                                                " is missing, so the windows show no buttons or backgrounds. "
                                                "Restore the folder or install the program again."});
    // A window made later in the run says nothing more.
    m_window.reset();
    m_boxes.clear();
    ASSERT_TRUE(Window().OnInitDialog());
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace

namespace {

// With QUENNET_SCREENSHOT set to a file name prefix (under a real display such
// as Xvfb), shows the window connected to the simulator and saves the screen,
// folded and unfolded.
TEST_F(MainWindowInitTest, ScreenshotUnderADisplay) {
    const char* prefix = std::getenv("QUENNET_SCREENSHOT");
    if (!prefix)
        GTEST_SKIP() << "QUENNET_SCREENSHOT not set";
    StartDevice("K87R");
    app->CSettingINI.m_strServerName = "127.0.0.1";
    // The whole session: kernel thread and video threads draw the live picture.
    ASSERT_TRUE(AllocateSystemBuffer());
    ASSERT_TRUE(InitialSemaphore());
    ASSERT_TRUE(InitProcessResource());
    ASSERT_TRUE(InitLoginResource());
    ASSERT_TRUE(Window().OnInitDialog());
    Window().move(20, 20);
    Window().show();
    for (int i = 0; i < 60; ++i) {
        mainwnd_test::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->grabWindow(0).save(QString(prefix) + "-folded.png"));
    Window().SetPanelOpen(TRUE);
    Window().m_btnPanelUp.hide();
    Window().m_btnPanelDown.show();
    Window().RepositionControls();
    for (int i = 0; i < 20; ++i) {
        mainwnd_test::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(screen->grabWindow(0).save(QString(prefix) + "-unfolded.png"));
    ExitLoginResource();
    ExitProcessResource();
    FreeSystemBuffer();
    ReleaseSemaphoreResource();
}

} // namespace
