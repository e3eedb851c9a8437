// Re-layout after a change of the current device: mouse mode, panel buttons
// by level, the camera type closing the panel, and calls from workers.
#include <gtest/gtest.h>

#include <thread>

#include "core/session/App_Struct.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/MainwndSimSession.h"
#include "mainwnd/remote/KeySlots.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

// Each test works on one dialog that is never initialised: the product is K87R, the level is 30 at
// index 0, the full screen is 1280x1000 and the window is 722x608. The full-screen rectangle is
// what the centring test measures against.
class RelayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app->str_ProductID = "K87R";
        app->w_UserLevel = 30;
        app->b_UserLevelIndex = 0;
        dlg.m_rcFullScreen = QRect(0, 0, 1280, 1000);
        dlg.resize(722, 608);
    }
    // Replaces the device list with a single device of the given type and makes it current, so
    // each relayout sees only that type.
    void MakeCurrentType(BYTE type) {
        app->C_ControlD.Clear();
        app->C_ControlD.AddDevice(2400, 1, type, 2);
        app->C_ControlD.MakeCurrent(2, 0);
    }

    testsupport::TempProgramFolder home;
    mainwndtest::SystemObjectScope app;
    CLumarcDlg dlg;
};

} // namespace

// Expected mouse mode by type, firmware and feature bit 0x2. Type 11 with firmware 1035 needs the
// bit to get mode 2, but with 1034 it gets 2 without it. Type 18 with 1100 and the bit gets 2.
// Type 19 stays at 1 either way.
TEST_F(RelayoutTest, PtzCamerasTakeTheHotPointMouseModeByFirmwareAndFeature) {
    struct Case {
        BYTE type;
        const char* firmware;
        DWORD features;
        BYTE mode;
    } cases[] = {
        {11, "1035", 0x2, 2}, {11, "1035", 0x0, 1}, {18, "1100", 0x2, 2},
        {11, "1034", 0x0, 2}, {19, "1034", 0x0, 1}, {19, "1035", 0x2, 1},
    };
    for (const Case& c : cases) {
        MakeCurrentType(c.type);
        app->str_FWVersion = c.firmware;
        app->dw_FeatureMask = c.features;
        dlg.ChangeItemPositionForDeviceModified();
        EXPECT_EQ(app->b_MouseMode.load(), c.mode) << int(c.type) << " " << c.firmware;
    }
}

TEST_F(RelayoutTest, PanelButtonsFollowTheLevelWithThePanelClosed) {
    MakeCurrentType(19);
    app->str_FWVersion = "1100";
    dlg.show();
    // Level indexes 0 and 3 show the unfold button and index 2 shows neither. The fold button
    // stays hidden at every level while the panel is closed.
    for (unsigned level : {0u, 2u, 3u}) {
        app->b_UserLevelIndex = BYTE(level);
        dlg.ChangeItemPositionForDeviceModified();
        EXPECT_EQ(dlg.m_btnPanelUp.isVisibleTo(&dlg), level != 2) << level; // a guest sees neither
        EXPECT_FALSE(dlg.m_btnPanelDown.isVisibleTo(&dlg));
    }
}

TEST_F(RelayoutTest, TheCameraTypeClosesAnOpenPanelAndCentresTheWindow) {
    // Picks the first device type whose flags carry bit 2, which the test takes as a camera type.
    // The assertion below fails if no type has it.
    int cameraType = -1;
    for (int t = 0; t < kDeviceTypeSlots && cameraType < 0; ++t)
        if (GetDeviceTypeFlags(t) & 2)
            cameraType = t;
    ASSERT_GE(cameraType, 0);
    MakeCurrentType(BYTE(cameraType));
    dlg.show();
    dlg.SetPanelOpen(TRUE);
    dlg.ChangeItemPositionForDeviceModified();
    EXPECT_FALSE(dlg.m_fPanelOpen.load());
    EXPECT_EQ(dlg.size(), QSize(722, 608));
    // The window is centred on the 1280x1000 screen at ((1280 - 722) / 2, (1000 - 608) / 2) =
    // (279, 196).
    EXPECT_EQ(dlg.pos(), QPoint((1280 - 722) / 2, (1000 - 608) / 2));
    EXPECT_FALSE(dlg.m_btnPanelUp.isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.m_btnPanelDown.isVisibleTo(&dlg));
}

TEST_F(RelayoutTest, AWorkerThreadsCallRunsOnTheInterfaceThread) {
    MakeCurrentType(11);
    app->str_FWVersion = "1100";
    app->dw_FeatureMask = 0x2;
    app->b_MouseMode = 1;
    // Called from a worker thread, the relayout must not change the mouse mode there. The change
    // to 2 appears only once the test thread processes its events.
    std::thread worker([this] { dlg.ChangeItemPositionForDeviceModified(); });
    worker.join();
    EXPECT_EQ(app->b_MouseMode.load(), 1); // queued, not run on the worker
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(app->b_MouseMode.load(), 2);
}
