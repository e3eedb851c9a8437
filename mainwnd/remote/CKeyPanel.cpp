/*
 * Turns main-window command ids into key-panel actions: sending device keys, toggling panel flags
 * held in g_lpApp, switching between the display device and PTZ cameras over RS-485, and starting
 * the playback search. All device and button access goes through the KeyPanelHost held by
 * reference, so the host must outlive the panel. The PTZ-select dialog is reached through
 * m_ptzSelect, and the playback search through a process-wide runner guarded by g_searchLock, so
 * both can be replaced. Toggle handlers flip a g_lpApp flag and then update the matching key's
 * image and tooltip through SetKeyImage and SetKeyTip.
 */
#include "mainwnd/remote/CKeyPanel.h"

#include "core/config/TextHelpers.h"
#include "core/session/App_Struct.h"
#include "core/session/CControlDeviceList.h"
#include "core/session/DeviceModel.h"
#include "mainwnd/remote/CSelectPtzDialog.h"
#include "mainwnd/remote/CtrlFile.h"
#include "mainwnd/remote/DeviceCommand.h"
#include "mainwnd/remote/KeySlots.h"
#include "mainwnd/remote/PtzHelpers.h"
#include "mainwnd/remote/Rs485Command.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "widgets/CVtxButton.h"

#include <mutex>

namespace {

// Command codes passed to SendDeviceCommand by OnRetr and PtzReset.
constexpr BYTE kCmdSetRetr = 16;
constexpr BYTE kCmdPtzReset = 19;
constexpr WORD kTimeout = 15;
// The most reply bytes PtzReset asks for when the caller wants the reply.
constexpr DWORD kPtzResetReplyMax = 1024;

constexpr unsigned kMsgPtzNumber = 4095;    // "PTZ number is not valid."

// Slots of the TURBO, PTZ and ACTION/PRESET keys, whose image index and tooltip follow their
// toggles.
constexpr int kSlotTurbo = 59;
constexpr int kSlotPtz = 60;
constexpr int kSlotActionPreset = 67;
// Device kinds passed to CControlDeviceList when adding devices and choosing the current one.
constexpr WORD kKindDisplay = 2;
constexpr WORD kKindPtz = 4;

// Guards g_playbackSearch, because the static setter and OnSearchVideo both touch it.
std::mutex g_searchLock;
CKeyPanel::PlaybackSearchRunner g_playbackSearch;

// These are the zoom/focus slots 30-33 and the arrow slots 54, 55, 57 and 58 that LoadTurboImages
// reskins. Only keys in these slots are sent with the turbo flag.
bool IsTurboSlot(int slot) {
    return (slot >= 30 && slot <= 33) || slot == 54 || slot == 55 || slot == 57 || slot == 58;
}

// Reads the product id on every call.
bool K87RFamily() {
    return IsModelK87RFamily(g_lpApp->str_ProductID.Get());
}

// The default runner shows the dialog modally and returns the exec result together with the number
// entered.
CKeyPanel::PtzSelectRunner DefaultPtzSelect() {
    return [](QWidget* parent, bool currentIsDisplay, int indexInKind) {
        CSelectPtzDialog dlg(parent, currentIsDisplay, indexInKind);
        const int result = dlg.exec();
        return std::make_pair(result, dlg.m_iPtzNumber);
    };
}

} // namespace

CKeyPanel::CKeyPanel(KeyPanelHost& host) : m_host(host), m_ptzSelect(DefaultPtzSelect()) {}

// Replaces the runner under the lock; OnSearchVideo takes a copy under the same lock.
void CKeyPanel::SetPlaybackSearchRunner(PlaybackSearchRunner runner) {
    std::lock_guard<std::mutex> lock(g_searchLock);
    g_playbackSearch = std::move(runner);
}

// First searches slots 0-66 of the current device type's layout, where an out-of-range type falls
// back to layout 0. It then searches every layout and returns the first match, or -1 when no slot
// carries the command.
int CKeyPanel::SlotOfCommand(int commandId) const {
    const BYTE type = m_host.ControlDevices().GetCurrentType();
    const auto& own = g_DeviceKeyLayout[type < kDeviceTypeCount ? type : 0];
    for (int s = 0; s < 67; ++s)
        if (own.key[size_t(s)].wCommandID2 == commandId)
            return s;
    for (const DeviceKeyLayout_Struct& t : g_DeviceKeyLayout)
        for (int s = 0; s < 67; ++s)
            if (t.key[size_t(s)].wCommandID2 == commandId)
                return s;
    return -1;
}

// Checks the fixed ids first, then the channel range, then the key layouts. It returns false only
// when none of these claims the id.
bool CKeyPanel::OnCommand(int id) {
    switch (id) {
    case 8192:
        OnCameraToolButton();
        return true;
    case 8193:
        OnCameraToolButtonDown();
        return true;
    case 8310:
        OnTurbo();
        return true;
    case 8312:
        OnPtzControl();
        return true;
    case 8331:
    case 32781:
        OnRetr();
        return true;
    case 8352:
    case 32782:
        OnHotPoint();
        return true;
    case 8356:
        OnActionPreset();
        return true;
    case 8311:
        OnPower();
        return true;
    case 8319:
        OnSearchVideo();
        return true;
    case 8427:
        m_host.PageChannelsLeft();
        return true;
    case 8428:
        m_host.PageChannelsRight();
        return true;
    default:
        break;
    }
    if (id >= 8410 && id <= 8426) {
        RefreshDeviceList(); // the switch goes out whatever the refresh returned
        // Channel index is the offset into the range: id 8413 switches to channel 3.
        m_host.SendChannelSwitch(BYTE(id - 8410));
        return true;
    }
    const int slot = SlotOfCommand(id);
    if (slot < 0)
        return false;
    OnKey(slot);
    return true;
}

// Slots without a button are ignored here and in SetKeyTip.
void CKeyPanel::SetKeyImage(int slot, int index) {
    if (CVtxButton* b = m_host.KeyButton(slot))
        b->SetImageIndex(index);
}

void CKeyPanel::SetKeyTip(int slot, const std::string& text) {
    if (CVtxButton* b = m_host.KeyButton(slot))
        b->setToolTip(QString::fromStdString(text));
}

void CKeyPanel::ShowKeys() {
    // Without the slots the initialisation removed.
    LayOutKeySlots([this](int slot) { return m_host.KeyButton(slot); },
                   m_host.ControlDevices().GetCurrentType(), KeyLayoutClassOf(int(m_host.LayoutIndex() % 6)),
                   g_lpApp->w_UserLevel.load() == 30,
                   UserLevelWeight(g_lpApp->b_UserLevelIndex.load()) >= 30);
    // The PTZ key is hidden after the layout, so that LayOutKeySlots cannot show it again in
    // multi-channel mode.
    if (g_lpApp->b_MultiChannel.load() != 0)
        if (CVtxButton* b = m_host.KeyButton(kSlotPtz))
            b->hide();
}

// Toggles the panel, lays the keys out again for the open geometry, and repaints.
void CKeyPanel::OnCameraToolButton() {
    m_host.SetPanelOpen(!m_host.IsPanelOpen());
    m_host.SetPanelGeometry(true);
    ShowKeys();
    m_host.InvalidatePanelArea();
}

// Toggles the panel and hides every button in slots 0 through 67.
void CKeyPanel::OnCameraToolButtonDown() {
    m_host.SetPanelOpen(!m_host.IsPanelOpen());
    m_host.SetPanelGeometry(false);
    for (int slot = 0; slot < 68; ++slot)
        if (CVtxButton* b = m_host.KeyButton(slot))
            b->hide();
    m_host.InvalidatePanelArea();
}

// Slots outside 0-66 are ignored, and slot 25 opens the search instead of sending. Only turbo
// slots pass the current turbo flag; every other key is sent with FALSE.
void CKeyPanel::OnKey(int slot) {
    if (slot < 0 || slot > 66)
        return;
    if (slot == 25) { // the search key
        OnSearchVideo();
        return;
    }
    if (slot == 56 && g_lpApp->b_UserLevelIndex.load() >= 2 && K87RFamily())
        return; // MENU: not for guests and normal users of the DVR family
    SendDeviceKey(IsTurboSlot(slot) ? g_lpApp->f_Turbo.load() : FALSE, WORD(slot));
}

// Keeps up to kPtzResetReplyMax bytes of reply only when reply is non-null. A failed send shows
// the failure message and returns FALSE.
BOOL CKeyPanel::PtzReset(std::string* reply) {
    QueryParams q;
    AddCookieParam(q);
    if (!SendDeviceCommand(kCmdPtzReset, q, nullptr, 0, kTimeout, reply, reply ? kPtzResetReplyMax : 0)) {
        platform::ShowMessageId(IDS_SEND_COMMAND_FAILED);
        return FALSE;
    }
    return TRUE;
}

// Outside the family, or with multi-channel off, it returns TRUE without touching the list.
// Otherwise it keeps the display type of entry 0, clears the list, and adds that display entry
// plus one entry per slave in the PTZReset reply.
BOOL CKeyPanel::RefreshDeviceList() {
    if (!K87RFamily() || g_lpApp->b_MultiChannel.load() == 0)
        return TRUE;
    std::string reply;
    if (!PtzReset(&reply))
        return FALSE; // the list stays as it was
    CControlDeviceList& list = m_host.ControlDevices();
    const BYTE dvrType = list.GetDisplayDeviceType(0);
    list.Clear();
    list.AddDevice(0, 0, dvrType, kKindDisplay);
    for (const PtzSlave_Struct& s : ParsePtzResetReply(reply))
        list.AddDevice(2400, s.byID, s.byType, kKindDisplay);
    return TRUE;
}

// Blocked for user level index 2 and above in the family. There, PtzReset first refreshes the PTZ
// table from the reply, slave i going to PTZ index i. ptzOn is true when the current device is not
// the display device.
void CKeyPanel::OnPtzControl() {
    const bool k87r = K87RFamily();
    if (k87r && g_lpApp->b_UserLevelIndex.load() >= 2)
        return;
    CControlDeviceList& list = m_host.ControlDevices();
    if (k87r) {
        std::string reply;
        if (!PtzReset(&reply))
            return;
        const auto slaves = ParsePtzResetReply(reply);
        for (size_t i = 0; i < slaves.size(); ++i)
            list.SetPtzDevice(BYTE(i), slaves[i].byType, slaves[i].byID);
    }
    std::string tipOn, tipOff;
    LoadStringPair(8312, tipOn, tipOff);

    const bool ptzOn = list.IsCurrentDisplayDevice() == 0;
    const auto [result, n] = m_ptzSelect(m_host.HostWidget(), !ptzOn, list.GetCurrentIndexInKind());
    // Result 2 restores the PTZ key image to the current mode and, in the family, sends PtzReset
    // without keeping the reply.
    if (result == 2) {
        SetKeyImage(kSlotPtz, ptzOn ? 1 : 0);
        if (k87r)
            PtzReset(nullptr);
        return;
    }
    if (ptzOn && result != 1 && result != CSelectPtzDialog::kResultBackToControlCenter)
        return; // the dialog did not run: nothing changes

    Rs485Body body;
    int length = 0;
    // Going back to the display sends a fixed four-byte body. Any other choice validates the
    // number and builds a select body.
    const bool backToDisplay = ptzOn && result == CSelectPtzDialog::kResultBackToControlCenter;
    if (backToDisplay) {
        body = {1, 0x10, 1, kRs485RepeatInterval};
        length = 4;
    } else {
        // The number must be 1-16 and name a PTZ entry with a non-zero type: 3 checks entry 2.
        if (n < 1 || n > 16 || list.GetPtzDeviceType(BYTE(n - 1)) == 0) {
            platform::ShowMessageId(kMsgPtzNumber);
            return;
        }
        length = BuildSelectPtzBody(n, body);
    }
    if (!SendRS485Body({{"MASTER", "1"}}, body.data(), length, kTimeout)) {
        // The current device, the key and the mouse mode stay as they were.
        g_lpApp->w_HotPointMarkCount = 2;
        platform::ShowMessageId(IDS_SEND_COMMAND_FAILED);
        return;
    }
    // Only after a successful send do the current device, the key and the mouse mode change.
    if (backToDisplay) {
        SetKeyTip(kSlotPtz, tipOn);
        list.MakeCurrent(kKindDisplay, 0);
        SetKeyImage(kSlotPtz, 0);
        BYTE expected = 2;
        // Mouse mode 2 becomes 1 only if it is still 2 at this moment; any other mode is left
        // alone.
        g_lpApp->b_MouseMode.compare_exchange_strong(expected, 1);
    } else {
        list.MakeCurrent(kKindPtz, BYTE(n - 1));
        if (!ptzOn)
            SetKeyTip(kSlotPtz, tipOff);
        SetKeyImage(kSlotPtz, 1);
        // A PTZ selection sets the mouse mode from the device type, the family, the firmware
        // version and the feature mask.
        g_lpApp->b_MouseMode = PtzMouseModeFor(list.GetPtzDeviceType(BYTE(n - 1)), k87r,
                                               g_lpApp->str_FWVersion.Get(), g_lpApp->dw_FeatureMask.load());
    }
    m_host.ChangeItemPositionForDeviceModified();
}

// Aims at the full-screen rect or the video rect. A point outside sends nothing. The mark position
// is stored before the send, and the mark count is set to 4 only on success. Every path returns 0.
int CKeyPanel::OnPtzHotPoint() {
    const bool fullScreen = m_host.IsFullScreen();
    const KeyRect video = m_host.VideoRect();
    const KeyRect aim = fullScreen ? m_host.FullScreenRect() : video;
    const HotPoint_Struct hp =
        ComputeHotPoint(aim, video, fullScreen, g_lpApp->w_HotPointX.load(), g_lpApp->w_HotPointY.load());
    if (!hp.fInside)
        return 0;
    g_lpApp->w_HotPointMarkX = hp.wMarkX;
    g_lpApp->w_HotPointMarkY = hp.wMarkY;
    const CControlDeviceList& list = m_host.ControlDevices();
    Rs485Body body;
    const int length = BuildHotPointBody(list.GetCurrentType(), list.GetCurrentID(),
                                         UserLevelWeight(g_lpApp->b_UserLevelIndex.load()), hp.byCell, body);
    const Rs485SessionState s = CurrentRs485SessionState();
    const QueryParams route = BuildRS485Route(RouteContextOf(list, s), 0, true);
    if (!SendRS485Body(route, body.data(), length, kTimeout)) {
        platform::ShowMessageId(IDS_SEND_COMMAND_FAILED);
        return 0;
    }
    g_lpApp->w_HotPointMarkCount = 4;
    return 0;
}

void CKeyPanel::LoadTurboImages(bool on) {
    static constexpr const char* kSkins[4] = {"N_VGA", "N_QVGA", "P_VGA", "P_QVGA"};
    static constexpr std::pair<int, const char*> kArrows[4] = {
        {54, "LEFT"}, {55, "UP"}, {57, "DOWN"}, {58, "RIGHT"}};
    static constexpr const char* kZoom[4] = {"2Col_zoom_%sin", "2Col_zoom_%sout", "2Col_focus_%sin",
                                             "2Col_focus_%sout"};
    // The layout class indexes kSkins, so KeyLayoutClassOf must return 0-3 here.
    const std::string skin = kSkins[KeyLayoutClassOf(int(m_host.LayoutIndex() % 6))];
    for (const auto& [slot, dir] : kArrows) {
        // For example, class 1 with turbo on and the UP arrow gives "BMP/N_QVGA_UP_TURBO.bmp" and
        // "BMP/N_QVGA_UP_TURBO_OVER.bmp".
        const std::string base = "BMP/" + skin + "_" + dir + (on ? "_TURBO" : "");
        if (CVtxButton* b = m_host.KeyButton(slot))
            b->LoadButtonBitmap(base + ".bmp", base + "_OVER.bmp", base + "_OVER.bmp", CVtxButton::VTX_PUSH);
    }
    for (int i = 0; i < 4; ++i) {
        char name[64];
        // Slot 30 with turbo on gives "2Col_zoom_turbo_in"; with turbo off it gives
        // "2Col_zoom_in".
        std::snprintf(name, sizeof name, kZoom[i], on ? "turbo_" : "");
        const std::string base = std::string("BMP/") + name;
        if (CVtxButton* b = m_host.KeyButton(30 + i))
            b->LoadButtonBitmap(base + ".bmp", base + "_a.bmp", base + "_a.bmp", CVtxButton::VTX_PUSH);
    }
}

// Flips the turbo flag, sets image index 1 when on, takes the tooltip from the 8310 string pair,
// reskins the arrow and zoom keys, and repaints.
void CKeyPanel::OnTurbo() {
    std::string tipOn, tipOff;
    LoadStringPair(8310, tipOn, tipOff);
    const bool on = !g_lpApp->f_Turbo.load();
    g_lpApp->f_Turbo = on;
    SetKeyImage(kSlotTurbo, on ? 1 : 0);
    SetKeyTip(kSlotTurbo, on ? tipOn : tipOff);
    LoadTurboImages(on);
    m_host.InvalidatePanelArea();
}

// Leaving preset mode shows image 0 with the first string of the 8356 pair. Entering it shows
// image 1 with the second string.
void CKeyPanel::OnActionPreset() {
    std::string action, preset;
    LoadStringPair(8356, action, preset);
    if (g_lpApp->f_PresetMode.load()) {
        SetKeyImage(kSlotActionPreset, 0);
        g_lpApp->f_PresetMode = FALSE;
        SetKeyTip(kSlotActionPreset, action);
    } else {
        SetKeyImage(kSlotActionPreset, 1);
        g_lpApp->f_PresetMode = TRUE;
        SetKeyTip(kSlotActionPreset, preset);
    }
}

void CKeyPanel::OnHotPoint() {
    BYTE mode = g_lpApp->b_MouseMode.load();
    // 3 - mode swaps 1 and 2. The compare-exchange leaves the mode alone if it changed after the
    // load, and other modes are untouched.
    if (mode == 1 || mode == 2)
        g_lpApp->b_MouseMode.compare_exchange_strong(mode, BYTE(3 - mode));
}

void CKeyPanel::OnRetr() {
    QueryParams q;
    AddCookieParam(q);
    // Asks for the opposite of the current retr state: "0" when it is set, "1" when it is not.
    q.emplace_back("SET", m_host.ControlDevices().GetRetrState() ? "0" : "1");
    if (!SendDeviceCommand(kCmdSetRetr, q, nullptr, 0, kTimeout))
        platform::ShowMessageId(IDS_SEND_COMMAND_FAILED);
}

// Needs a connection and a command record for the current device type. It then sends the record's
// power command and flips the local power flag.
void CKeyPanel::OnPower() {
    if (!g_lpApp->f_Connected.load()) {
        platform::ShowMessageId(IDS_DEVICE_NOT_CONNECTED);
        return;
    }
    const CtrlDevice_Struct* record = GetDeviceTypeRecord(m_host.ControlDevices().GetCurrentType());
    if (!record) {
        platform::ShowMessageId(IDS_NO_COMMAND_PROTOCOL);
        return;
    }
    SendRS485Command(record->cmdPower, 1, 0);
    g_lpApp->f_PowerState = !g_lpApp->f_PowerState.load();
}

// Copies the runner under the lock and calls it outside the lock, so the modal dialog runs without
// holding g_searchLock.
void CKeyPanel::OnSearchVideo() {
    PlaybackSearchRunner run;
    {
        std::lock_guard<std::mutex> lock(g_searchLock);
        run = g_playbackSearch;
    }
    if (!run || run() == -1)
        platform::ShowMessageText("Dialog box could not be created!");
}
