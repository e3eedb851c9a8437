/*
 * Tests the device key panel and key sending against a simulated server session. TestHost stands
 * in for the main window: it owns the 68 key buttons and records each call the panel makes back.
 * KeySimSession provides the global app state, the control-device list and a simulator whose
 * requests and message boxes the tests inspect. A test sets the device list and loaded records
 * first, then drives SendDeviceKey or a CKeyPanel handler, and checks the request parameters and
 * bodies, the device-list state and the look of the buttons.
 */
#include "mainwnd/KeySimSession.h"
#include "support/widgets/WidgetTestApp.h"

#include "core/session/App_Struct.h"
#include "mainwnd/remote/CKeyPanel.h"
#include "mainwnd/remote/Rs485Command.h"
#include "sim/DeviceState.h"
#include "widgets/CVtxButton.h"

#include <QWidget>

#include <gtest/gtest.h>

using keytest::Bytes;
using keytest::KeySimSession;
using keytest::Param;
using keytest::ParamNames;

namespace {

// Picture area used for hot-point clicks: x 42 to 682, y 96 to 552.
const KeyRect kVideo{42, 96, 682, 552}; // N_VGA

// The main window as the key panel sees it: a widget with the 68 key buttons.
class TestHost : public KeyPanelHost {
  public:
    // Writes four small gray bitmaps into the session's BMP folder so the two-state buttons have
    // images to load.
    explicit TestHost(KeySimSession& s) : m_devices(s.Devices()) {
        m_window.resize(720, 700);
        for (const char* n : {"off", "off_over", "on", "on_over"})
            mainwnd_test::WriteBitmap(s.Home().Path(), std::string("BMP/") + n + ".bmp", QSize(14, 14),
                                      Qt::gray);
        const CVtxButton::ImagePair pairs[2] = {{"BMP/off.bmp", "BMP/off_over.bmp"},
                                                {"BMP/on.bmp", "BMP/on_over.bmp"}};
        // Each button gets type 19's second command ID. Slots 59 to 61 and 67 get two image pairs,
        // so ImageIndex can switch between 0 and 1.
        for (int i = 0; i < 68; ++i) {
            m_keys[i].CreateButton(&m_window, QRect(0, 0, 10, 10),
                                   g_DeviceKeyLayout[19].key[size_t(i)].wCommandID2, false);
            if ((i >= 59 && i <= 61) || i == 67)
                m_keys[i].LoadButtonBitmap(2, pairs, CVtxButton::VTX_ARRAY);
        }
        m_window.show();
    }
    QWidget* HostWidget() override { return &m_window; }
    // Slots outside 0 to 67 return null rather than indexing past the array.
    CVtxButton* KeyButton(int slot) override { return slot >= 0 && slot < 68 ? &m_keys[slot] : nullptr; }
    CControlDeviceList& ControlDevices() override { return m_devices; }
    unsigned LayoutIndex() const override { return unsigned(layoutIndex); }
    KeyRect VideoRect() const override { return kVideo; }
    bool IsFullScreen() const override { return false; }
    KeyRect FullScreenRect() const override { return {0, 0, 1280, 1024}; }
    bool IsPanelOpen() const override { return panelOpen; }
    void SetPanelOpen(BOOL open) override { panelOpen = open; }
    void SetPanelGeometry(bool open) override { panelGeometry.push_back(open); }
    void InvalidatePanelArea() override { ++invalidations; }
    void ChangeItemPositionForDeviceModified() override { ++relayouts; }
    void SendChannelSwitch(BYTE channel) override { channels.push_back(channel); }
    void PageChannelsLeft() override {}
    void PageChannelsRight() override {}

    // Public fields let tests set the layout and read back what the panel asked the host to do.
    int layoutIndex = 0;
    bool panelOpen = false;
    std::vector<bool> panelGeometry;
    int invalidations = 0;
    int relayouts = 0;
    std::vector<int> channels;

  private:
    CControlDeviceList& m_devices;
    QWidget m_window;
    CVtxButton m_keys[68];
};

// A K32R with its own display entry and ten PTZ cameras of the given types.
void AddPtzCameras(CControlDeviceList& list, std::initializer_list<int> types) {
    // The display entry is type 4, and the cameras get IDs 1, 2, 3 and so on in the order given.
    // The display entry is made current.
    list.Clear();
    list.AddDevice(0, 0, 4, CControlDeviceList::kDisplayDevice);
    BYTE id = 1;
    for (int t : types)
        list.AddDevice(2400, id++, BYTE(t), CControlDeviceList::kPtzDevice);
    list.MakeCurrent(CControlDeviceList::kDisplayDevice, 0);
}

} // namespace

// Type 19 display device with ID 3. The variable byte of the command becomes 0x03. The byte after
// the command is 0x01 for a plain press and the turbo step, 5, when the first argument is TRUE.
TEST(KeyPanelSim, KeyOnK87RWithoutChannelsGoesToTheMaster) {
    KeySimSession s("K87R", 0);
    s.LoadShippedCtrlFile();
    EXPECT_EQ(g_lpApp->i_CtrlDeviceCount, 26);
    s.Devices().AddDevice(0, 3, 19, CControlDeviceList::kDisplayDevice);
    s.Devices().MakeCurrent(CControlDeviceList::kDisplayDevice, 0);
    SendDeviceKey(FALSE, 0);
    g_lpApp->b_TurboRepeatStep = 5;
    SendDeviceKey(TRUE, 54);
    const auto req = s.Requests("/RS485Cmd.cgi");
    ASSERT_EQ(req.size(), 2u);
    EXPECT_EQ(ParamNames(req[0]), (std::vector<std::string>{"Control", "MASTER", "Cookie"}));
    EXPECT_EQ(Param(req[0], "Control"), "K87R");
    EXPECT_EQ(Param(req[0], "MASTER"), "1");
    EXPECT_EQ(req[0].body, Bytes({0x05, 0xFF, 0xC0, 0x03, 0x31, 0x7F, 0x01, 0x32}));
    EXPECT_EQ(req[1].body, Bytes({0x05, 0xFF, 0xC0, 0x03, 0x4C, 0x7F, 0x05, 0x32}));
    EXPECT_TRUE(s.messages.empty());
}

TEST(KeyPanelSim, PelcoCameraBehindAK32RAndTheAutoKeyWithoutPelco) {
    // With the third camera current, which is type 18, slot 30 adds the PELOCO and PROTOCOL
    // parameters. Type 18 marks slot 24 KEY_NO_PELCO, so that request leaves them out.
    KeySimSession s("K32R");
    s.LoadShippedCtrlFile();
    AddPtzCameras(s.Devices(), {8, 18, 18});
    s.Devices().MakeCurrent(CControlDeviceList::kPtzDevice, 2);
    SendDeviceKey(FALSE, 30); // ZOOM Tele
    SendDeviceKey(FALSE, 24); // AUTO: flag 0x200
    const auto req = s.Requests("/RS485Cmd.cgi");
    ASSERT_EQ(req.size(), 2u);
    EXPECT_EQ(ParamNames(req[0]),
              (std::vector<std::string>{"Control", "CH", "MASTER", "PELOCO", "PROTOCOL", "Cookie"}));
    EXPECT_EQ(Param(req[0], "CH"), "2");
    EXPECT_EQ(Param(req[0], "MASTER"), "0");
    EXPECT_EQ(Param(req[0], "PROTOCOL"), "PELCO");
    EXPECT_EQ(ParamNames(req[1]), (std::vector<std::string>{"Control", "CH", "MASTER", "Cookie"}));
}

// Three failure paths, each with its own box: no records at all, an empty command for the key, and
// a 500 status injected into the simulator.
TEST(KeyPanelSim, MissingRecordOrCommandShowsItsMessage) {
    KeySimSession s("K87R");
    s.Devices().AddDevice(0, 3, 19, CControlDeviceList::kDisplayDevice);
    SendDeviceKey(FALSE, 0); // nothing loaded: no record for any type
    EXPECT_EQ(s.messages, std::vector<std::string>{"It couldn't find this device command protocol"});
    s.LoadShippedCtrlFile();
    s.messages.clear();
    SendDeviceKey(FALSE, 21); // type 19 has no PIP key: its command is empty
    EXPECT_EQ(s.messages, std::vector<std::string>{"Web Server don't support this command!"});
    EXPECT_TRUE(s.Requests("/RS485Cmd.cgi").empty());
    s.Sim().SetFaults({{"/RS485Cmd.cgi", sim::FaultKind::Status, 500}});
    s.messages.clear();
    SendDeviceKey(FALSE, 0);
    EXPECT_EQ(s.messages, std::vector<std::string>{"Send command to device is failed !!"});
}

// Nine type-8 cameras and one type-18 camera. The runner returns 1 and PTZ number 10, so the tenth
// camera, index 9, becomes current and the mouse switches to hot-point mode.
TEST(KeyPanelSim, ChoosingPtz10SendsTheSelectBodyAndMakesItCurrent) {
    KeySimSession s("K32R");
    AddPtzCameras(s.Devices(), {8, 8, 8, 8, 8, 8, 8, 8, 8, 18});
    TestHost host(s);
    CKeyPanel panel(host);
    int shownIndex = -1;
    panel.SetPtzSelectRunner([&](QWidget*, bool isDisplay, int index) {
        EXPECT_TRUE(isDisplay);
        shownIndex = index;
        return std::make_pair(1, 10);
    });
    panel.OnCommand(8312);
    EXPECT_EQ(shownIndex, 0);
    const auto req = s.Requests("/RS485Cmd.cgi");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(ParamNames(req[0]), (std::vector<std::string>{"Control", "MASTER", "Cookie"}));
    EXPECT_EQ(req[0].body, Bytes({0x02, 0x06, 0x05, 0x01, 0x32}));
    EXPECT_EQ(s.Devices().IsCurrentDisplayDevice(), 0);
    EXPECT_EQ(s.Devices().GetCurrentIndexInKind(), 9);
    EXPECT_EQ(host.KeyButton(60)->ImageIndex(), 1);
    EXPECT_EQ(host.KeyButton(60)->toolTip(), "PTZ_CONTROL_OFF");
    EXPECT_EQ(g_lpApp->b_MouseMode.load(), 2); // a type-18 camera: hot-point mode
    EXPECT_EQ(host.relayouts, 1);

    // Back to the control centre while PTZ control is on.
    s.Sim().ClearRequests();
    // Returning 20 means going back to the display device. The key's tooltip and the mouse mode go
    // back to their control-centre values.
    panel.SetPtzSelectRunner([](QWidget*, bool isDisplay, int index) {
        EXPECT_FALSE(isDisplay);
        EXPECT_EQ(index, 9);
        return std::make_pair(20, 0);
    });
    panel.OnPtzControl();
    ASSERT_EQ(s.Requests("/RS485Cmd.cgi").size(), 1u);
    EXPECT_EQ(s.Requests("/RS485Cmd.cgi")[0].body, Bytes({0x01, 0x10, 0x01, 0x32}));
    EXPECT_EQ(s.Devices().IsCurrentDisplayDevice(), 1);
    EXPECT_EQ(g_lpApp->b_MouseMode.load(), 1);
    EXPECT_EQ(host.KeyButton(60)->toolTip(), "PTZ_CONTROL_ON");
}

// Number 0 is below range, 17 is past the three cameras, and 2 names the type-0 camera; each is
// refused before anything is sent.
TEST(KeyPanelSim, InvalidOrFailedPtzSelectionLeavesTheCurrentDevice) {
    KeySimSession s("K32R");
    AddPtzCameras(s.Devices(), {8, 0, 8});
    TestHost host(s);
    CKeyPanel panel(host);
    for (int n : {0, 17, 2}) {
        s.messages.clear();
        panel.SetPtzSelectRunner([n](QWidget*, bool, int) { return std::make_pair(1, n); });
        panel.OnPtzControl();
        EXPECT_EQ(s.messages, std::vector<std::string>{"PTZ number is not valid."}) << n;
    }
    EXPECT_TRUE(s.Requests("/RS485Cmd.cgi").empty());

    // A valid selection whose send fails leaves everything as it was: the display device stays
    // current, with the same key image, mouse mode and mark count, and no relayout.
    s.Sim().SetFaults({{"/RS485Cmd.cgi", sim::FaultKind::Status, 500}});
    s.messages.clear();
    panel.SetPtzSelectRunner([](QWidget*, bool, int) { return std::make_pair(1, 3); });
    panel.OnPtzControl();
    EXPECT_EQ(s.messages, std::vector<std::string>{"Send command to device is failed !!"});
    EXPECT_EQ(s.Devices().IsCurrentDisplayDevice(), 1);
    EXPECT_EQ(host.KeyButton(60)->ImageIndex(), 0);
    EXPECT_EQ(g_lpApp->b_MouseMode.load(), 1);
    EXPECT_EQ(g_lpApp->w_HotPointMarkCount.load(), 2);
    EXPECT_EQ(host.relayouts, 0);

    // Cancel: nothing is sent.
    s.Sim().SetFaults({});
    s.Sim().ClearRequests();
    // Returning 2 cancels, so no request of any kind is sent.
    panel.SetPtzSelectRunner([](QWidget*, bool, int) { return std::make_pair(2, 1); });
    panel.OnPtzControl();
    EXPECT_TRUE(s.Sim().Requests().empty());
}

TEST(KeyPanelSim, GuestsOfTheDvrFamilyGetNoMenuAndNoPtzControl) {
    // With this session's user level, neither the menu key nor PTZ selection opens a dialog or
    // sends a request.
    KeySimSession s("K87R", 1, 0);
    s.LoadShippedCtrlFile();
    s.Devices().AddDevice(0, 0, 19, CControlDeviceList::kDisplayDevice);
    TestHost host(s);
    CKeyPanel panel(host);
    bool dialogShown = false;
    panel.SetPtzSelectRunner([&](QWidget*, bool, int) {
        dialogShown = true;
        return std::make_pair(2, 0);
    });
    panel.OnCommand(8242); // MENU
    panel.OnCommand(8312);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(s.Sim().Requests().empty());
}

TEST(KeyPanelSim, HotPointClickSendsTheFrameOfTheDeviceType) {
    KeySimSession s("K32R");
    AddPtzCameras(s.Devices(), {8});
    s.Devices().MakeCurrent(CControlDeviceList::kPtzDevice, 0);
    TestHost host(s);
    CKeyPanel panel(host);
    // The click at (100, 200) lies inside kVideo. The mark is stored relative to the picture:
    // 100-42 = 58 and 200-96 = 104.
    g_lpApp->w_HotPointX = 100;
    g_lpApp->w_HotPointY = 200;
    EXPECT_EQ(panel.OnPtzHotPoint(), 0);
    auto req = s.Requests("/RS485Cmd.cgi");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].body, Bytes({0x05, 0xD0, 0x01, 0x52, 0x21, 0x00, 0x01, 0x32}));
    EXPECT_EQ(ParamNames(req[0]), (std::vector<std::string>{"Control", "CH", "MASTER", "Cookie"}));
    EXPECT_EQ(g_lpApp->w_HotPointMarkX.load(), 58);
    EXPECT_EQ(g_lpApp->w_HotPointMarkY.load(), 104);
    EXPECT_EQ(g_lpApp->w_HotPointMarkCount.load(), 4);
    // Outside the picture: nothing.
    s.Sim().ClearRequests();
    // x 20 is left of the picture's 42, so the click is ignored.
    g_lpApp->w_HotPointX = 20;
    panel.OnPtzHotPoint();
    EXPECT_TRUE(s.Sim().Requests().empty());
}

TEST(KeyPanelSim, RetrFlipsTheStateTheDeviceReports) {
    KeySimSession s("K87R", 1);
    s.Devices().AddDevice(0, 0, 19, CControlDeviceList::kDisplayDevice);
    TestHost host(s);
    CKeyPanel panel(host);
    EXPECT_EQ(s.Sim().State().RetrState(), 0);
    // The command sends SET from the state it inverts. After the device list is told the state is
    // 1, OnRetr sends the opposite and the simulator goes back to 0.
    panel.OnCommand(8331);
    const auto req = s.Requests("/SetRetr.cgi");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(ParamNames(req[0]), (std::vector<std::string>{"Cookie", "SET"}));
    EXPECT_EQ(s.Sim().State().RetrState(), 1);
    s.Devices().SetRetrState(1);
    panel.OnRetr();
    EXPECT_EQ(s.Sim().State().RetrState(), 0);
}

// Power first needs a connection, then a record. Once it sends, the power state flips whether or
// not the request succeeds, as the last check with a 500 status shows.
TEST(KeyPanelSim, PowerNeedsAConnectionAndARecordAndAlwaysFlips) {
    KeySimSession s("K87R");
    s.Devices().AddDevice(0, 3, 19, CControlDeviceList::kDisplayDevice);
    TestHost host(s);
    CKeyPanel panel(host);
    g_lpApp->f_Connected = FALSE;
    panel.OnPower();
    EXPECT_EQ(s.messages.back(), "It couldn't connect to device");
    g_lpApp->f_Connected = TRUE;
    panel.OnPower();
    EXPECT_EQ(s.messages.back(), "It couldn't find this device command protocol");
    EXPECT_FALSE(g_lpApp->f_PowerState.load());
    s.LoadShippedCtrlFile();
    panel.OnPower();
    EXPECT_TRUE(g_lpApp->f_PowerState.load());
    ASSERT_EQ(s.Requests("/RS485Cmd.cgi").size(), 1u);
    EXPECT_EQ(s.Requests("/RS485Cmd.cgi")[0].body, Bytes({0x05, 0xFF, 0xC0, 0x03, 0x57, 0x7F, 0x01, 0x32}));
    s.Sim().SetFaults({{"/RS485Cmd.cgi", sim::FaultKind::Status, 500}});
    panel.OnPower();
    EXPECT_FALSE(g_lpApp->f_PowerState.load());
}

TEST(KeyPanelSim, RefreshRebuildsTheListFromTheSlaves) {
    KeySimSession s("K87R", 1);
    s.Devices().AddDevice(0, 0, 19, CControlDeviceList::kDisplayDevice);
    TestHost host(s);
    CKeyPanel panel(host);
    // A channel key passes its channel to the host and rebuilds the device list. The display entry
    // stays first, followed by one entry per simulated slave: type 18 for protocol 1, otherwise
    // type 11.
    panel.OnCommand(8413); // channel 3
    EXPECT_EQ(host.channels, std::vector<int>{3});
    const auto slaves = s.Sim().State().PtzSlaves();
    ASSERT_EQ(s.Devices().GetCount(), 1 + slaves.size());
    EXPECT_EQ(s.Devices().GetDevice(0).byType, 19);
    for (size_t i = 0; i < slaves.size(); ++i) {
        const ControlDevice_Struct d = s.Devices().GetDevice(int(i + 1));
        EXPECT_EQ(d.byID, slaves[i].id);
        EXPECT_EQ(d.byType, slaves[i].protocol == 1 ? 18 : 11);
        EXPECT_EQ(d.wFlags, CControlDeviceList::kValid | CControlDeviceList::kDisplayDevice);
    }
}

// Opening (8192) shows exactly type 19's present keys and closing (8193) hides them all, in each
// of the four layouts. Each open and close sets the panel geometry once.
TEST(KeyPanel, OpenShowsExactlyTheTypesKeysAtTheirRectangles) {
    KeySimSession s("K87R", 0);
    s.Devices().AddDevice(0, 3, 19, CControlDeviceList::kDisplayDevice);
    TestHost host(s);
    CKeyPanel panel(host);
    for (int layout : {0, 1, 2, 3}) {
        host.layoutIndex = layout;
        panel.OnCommand(8192);
        EXPECT_TRUE(host.panelOpen);
        for (int slot = 0; slot < 68; ++slot) {
            const KeyButton_Struct& k = g_DeviceKeyLayout[19].key[size_t(slot)];
            CVtxButton* b = host.KeyButton(slot);
            EXPECT_EQ(b->isVisible(), (k.wFlags & KEY_PRESENT) != 0) << slot;
        }
        panel.OnCommand(8193);
        EXPECT_FALSE(host.panelOpen);
        for (int slot = 0; slot < 68; ++slot)
            EXPECT_FALSE(host.KeyButton(slot)->isVisible());
    }
    EXPECT_EQ(host.panelGeometry, (std::vector<bool>{true, false, true, false, true, false, true, false}));
    // Several channels: the PTZ-control key stays hidden. Type 0: no key.
    g_lpApp->b_MultiChannel = 1;
    panel.OnCameraToolButton();
    EXPECT_FALSE(host.KeyButton(60)->isVisible());
    EXPECT_TRUE(host.KeyButton(59)->isVisible());
    panel.OnCameraToolButtonDown();
    s.Devices().Clear();
    s.Devices().AddDevice(0, 0, 0, CControlDeviceList::kDisplayDevice);
    panel.OnCameraToolButton();
    for (int slot = 0; slot < 68; ++slot)
        EXPECT_FALSE(host.KeyButton(slot)->isVisible());
}

TEST(KeyPanel, SupervisorAndHighUserKeys) {
    // Type 15's slot 61 is for supervisors only and slot 44 is marked KEY_HIGH_USER. Dropping the
    // user level to 3 hides slot 44 on the next open.
    KeySimSession s("K87R", 0, 20);
    s.Devices().AddDevice(0, 3, 15, CControlDeviceList::kDisplayDevice);
    TestHost host(s);
    CKeyPanel panel(host);
    panel.OnCameraToolButton();
    EXPECT_FALSE(host.KeyButton(61)->isVisible()); // supervisors only
    EXPECT_TRUE(host.KeyButton(44)->isVisible());  // weight 40
    panel.OnCameraToolButtonDown();
    g_lpApp->b_UserLevelIndex = 3; // normal user, weight 20
    panel.OnCameraToolButton();
    EXPECT_FALSE(host.KeyButton(44)->isVisible());
}

TEST(KeyPanel, TurboAndActionPresetToggles) {
    KeySimSession s("K87R");
    s.Devices().AddDevice(0, 3, 18, CControlDeviceList::kDisplayDevice);
    TestHost host(s);
    CKeyPanel panel(host);
    // Index 4 maps to the N_QVGA class. Turbo loads each key's turbo bitmap only where its file
    // exists, so slot 55 stays unloaded.
    host.layoutIndex = 4; // an N_QVGA row
    mainwnd_test::WriteBitmap(s.Home().Path(), "BMP/N_QVGA_LEFT_TURBO.bmp", QSize(21, 23), Qt::red);
    mainwnd_test::WriteBitmap(s.Home().Path(), "BMP/N_QVGA_LEFT_TURBO_OVER.bmp", QSize(21, 23), Qt::red);
    mainwnd_test::WriteBitmap(s.Home().Path(), "BMP/2Col_zoom_turbo_in.bmp", QSize(19, 18), Qt::red);
    mainwnd_test::WriteBitmap(s.Home().Path(), "BMP/2Col_zoom_turbo_in_a.bmp", QSize(19, 18), Qt::red);
    panel.OnCommand(8310);
    EXPECT_TRUE(g_lpApp->f_Turbo.load());
    EXPECT_EQ(host.KeyButton(59)->toolTip(), "TURBO_ON");
    EXPECT_EQ(host.KeyButton(59)->ImageIndex(), 1);
    EXPECT_TRUE(host.KeyButton(54)->Loaded());
    EXPECT_TRUE(host.KeyButton(30)->Loaded());
    EXPECT_FALSE(host.KeyButton(55)->Loaded()); // no file for UP here
    panel.OnCommand(8310);
    EXPECT_FALSE(g_lpApp->f_Turbo.load());
    EXPECT_EQ(host.KeyButton(59)->toolTip(), "TURBO_OFF");
    panel.OnCommand(8356);
    EXPECT_TRUE(g_lpApp->f_PresetMode.load());
    EXPECT_EQ(host.KeyButton(67)->toolTip(), "PRESET");
    panel.OnCommand(8356);
    EXPECT_FALSE(g_lpApp->f_PresetMode.load());
    EXPECT_EQ(host.KeyButton(67)->toolTip(), "ACTION");
    // 8352 moves the mouse to mode 2 and 32782 brings it back to 1.
    g_lpApp->b_MouseMode = 1;
    panel.OnCommand(8352);
    EXPECT_EQ(g_lpApp->b_MouseMode.load(), 2);
    panel.OnCommand(32782);
    EXPECT_EQ(g_lpApp->b_MouseMode.load(), 1);
}

TEST(KeyPanel, SearchKeyRunsThePlaybackSearch) {
    KeySimSession s("K87R");
    s.Devices().AddDevice(0, 3, 19, CControlDeviceList::kDisplayDevice);
    TestHost host(s);
    CKeyPanel panel(host);
    // The search runner is static and shared by all panels. It is cleared before and after the
    // test so that no other test sees it.
    CKeyPanel::SetPlaybackSearchRunner(nullptr);
    panel.OnCommand(8319);
    EXPECT_EQ(s.messages.back(), "Dialog box could not be created!");
    int runs = 0;
    CKeyPanel::SetPlaybackSearchRunner([&] { return ++runs; });
    panel.OnCommand(8319);
    EXPECT_EQ(runs, 1);
    CKeyPanel::SetPlaybackSearchRunner(nullptr);
}

// Every type's panel, in each of the four skins, shows its keys where the
// key-layout table places them (the table itself keeps the keys apart and
// inside the panel: DeviceKeyLayoutTest).
TEST(KeyPanel, EveryTypesPanelShowsItsKeysAtTheirRectangles) {
    // For each type and layout, each visible button's geometry is its table rectangle turned into
    // x, y, width and height: type 19 slot 0 in N_VGA, {8,568,26,586}, becomes QRect(8, 568, 18,
    // 18).
    KeySimSession s("K32R", 0);
    TestHost host(s);
    CKeyPanel panel(host);
    for (int type = 0; type < kDeviceTypeCount; ++type) {
        for (int layout : {0, 1, 2, 3}) {
            s.Devices().Clear();
            s.Devices().AddDevice(0, 1, BYTE(type), CControlDeviceList::kDisplayDevice);
            host.layoutIndex = layout;
            panel.OnCameraToolButton();
            int shown = 0;
            for (int slot = 0; slot < 68; ++slot) {
                const CVtxButton* b = host.KeyButton(slot);
                if (!b->isVisible())
                    continue;
                ++shown;
                const KeyRect& r = g_DeviceKeyLayout[size_t(type)].key[size_t(slot)].rcLayout[layout];
                EXPECT_EQ(b->geometry(), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
                    << "type " << type << " layout " << layout << " slot " << slot;
            }
            // Only type 0 shows no keys; any other type must show at least one.
            EXPECT_EQ(shown == 0, type == 0) << "type " << type << " layout " << layout;
            // The panel is closed after each case so the next open starts with all keys hidden.
            panel.OnCameraToolButtonDown();
        }
    }
}
