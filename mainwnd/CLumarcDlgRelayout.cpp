// Re-layout of the main window after a change of the current device or of
// the video mode: key-panel skin, tooltips, key buttons, panel buttons, the
// window's shape and the mouse mode. Worker threads queue it to the
// interface thread.
#include <QMetaObject>
#include <QPointer>

#include "core/config/TextHelpers.h"
#include "core/session/App_Struct.h"
#include "core/session/CControlDeviceList.h"
#include "core/session/DeviceModel.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/remote/DeviceKeyLayout.h"
#include "mainwnd/remote/KeySlots.h"
#include "mainwnd/remote/UserLevelTable.h"
#include "platform/StringTable.h"

namespace {

constexpr int kCameraTypeFlags = 2; // layout flag bit: the type has no key panel (the camera)
// Command ids of keys whose tool tip comes from a two-part string; each is found by matching
// wCommandID2 in the current type's key slots.
constexpr int kPtzControlId = 8312;
constexpr int kTurboId = 8310;
constexpr int kRetrId = 8331;
constexpr int kPresetId = 8356;
// Indexes into the user level's dwEnabled array that decide whether the panel-up and panel-down
// buttons may show.
constexpr int kPanelUpEntry = 6;
constexpr int kPanelDownEntry = 7;

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Searches the current device type's key slots in order and returns the first button whose slot
// has controlId as wCommandID2. It returns nullptr when no slot matches, so callers must check the
// result.
CVtxButton* CLumarcDlg::KeyButtonById(int controlId) {
    const int type = CurrentDeviceType();
    for (int k = 0; k < kKeySlotCount; ++k)
        if (GetKeySlot(type, k).wCommandID2 == controlId)
            return &m_btnKey[k];
    return nullptr;
}

// The panel flag chooses the row's panel rectangle or its plain window rectangle. The window is
// resized to it, clipped to a rounded region of radius 15, centred and raised.
void CLumarcDlg::ShapeWindowToLayout(bool panelRect) {
    const LayoutGeometry_Struct& row = LayoutRow(LayoutIndex());
    const WinRect r = panelRect ? row.rcWindowPanel.ToWinRect() : row.rcWindow.ToWinRect();
    resize(r.Width(), r.Height());
    SetRoundRegion(QRect(r.left, r.top, r.Width(), r.Height()), 15);
    // Centred in the work area; the area's own left and top are not added.
    const int x = (m_rcFullScreen.width() - r.Width()) >> 1;
    // Halving the spare space centres the window: a work area 1920 wide and a window 800 wide give
    // x = 560.
    const int y = (m_rcFullScreen.height() - r.Height()) >> 1;
    move(x, y);
    raise();
}

// With a negative supervisorValue, supervisor status comes from UserLevelValue() being 30 instead
// of the level's byValue1 threshold. For example, with (60, 40) and byValue1 50, the user is not a
// supervisor but passes the high-user check.
void CLumarcDlg::LayOutKeyButtons(int supervisorValue, int highUserValue) {
    const UserLevel_Struct& level = UserLevelRow(UserLevelIndex());
    const bool supervisor = supervisorValue < 0 ? UserLevelValue() == 30 : level.byValue1 >= supervisorValue;
    LayOutKeySlots([this](int slot) { return KeyButton(slot); }, CurrentDeviceType(),
                   KeyLayoutClassOf(int(LayoutIndex() % 6)), supervisor, level.byValue1 >= highUserValue);
}

void CLumarcDlg::ChangeItemPositionForDeviceModified() {
    // When the call has been queued, the interface thread runs this method again later, so nothing
    // more is done here.
    if (QueuedToInterfaceThread([](CLumarcDlg& w) { w.ChangeItemPositionForDeviceModified(); }))
        return;
    App_Struct* app = g_lpApp;
    // Without an App_Struct, video mode 0 is used and later steps that need it are skipped.
    const BYTE videoMode = app ? app->b_VideoMode.load() : 0;
    // Resolution 0 loads the VGA skins and 1 or 2 load the QVGA skins, with video mode 0 picking
    // the first of each pair. Any other value keeps the current skin.
    const int resolution = ImageResolutionSetting();
    if (resolution == 0)
        videoMode == 0 ? LoadPanelSkinNVga() : LoadPanelSkinPVga();
    else if (resolution == 1 || resolution == 2)
        videoMode == 0 ? LoadPanelSkinNQvga() : LoadPanelSkinPQvga();

    const int type = CurrentDeviceType();
    // Keys not yet created are skipped; each created key gets the text of its slot's wCommandID.
    for (int k = 0; k < kKeySlotCount; ++k)
        if (m_btnKey[k].IsCreated())
            m_btnKey[k].setToolTip(Text(platform::LoadStringText(GetKeySlot(type, k).wCommandID)));
    // Sets the second or the first half of the id's two-part string. Nothing is set when no key
    // has that id or the pair cannot be loaded.
    auto pairTip = [this](int id, bool second) {
        std::string first, last;
        if (CVtxButton* b = KeyButtonById(id); b && LoadStringPair(UINT(id), first, last))
            b->setToolTip(Text(second ? last : first));
    };
    pairTip(kPtzControlId, ControlDevices().IsCurrentDisplayDevice());
    pairTip(kTurboId, !TurboOn());
    // The key with this id always shows the second half here; OnRetrStateChanged switches it later
    // as its state changes.
    pairTip(kRetrId, true);
    pairTip(kPresetId, app && app->f_PresetMode.load());

    const UserLevel_Struct& level = UserLevelRow(UserLevelIndex());
    const bool camera = (GetDeviceTypeFlags(type) & kCameraTypeFlags) != 0;
    // There are four cases. A camera type with the panel open closes the panel, shrinks the window
    // and hides all keys and both panel buttons. A camera type with the panel closed lays out the
    // keys with thresholds 60 and 40. Another type with the panel open lays them out with the
    // level-30 test. Another type with the panel closed hides the keys and offers only panel-up.
    // Only the first case reshapes the window.
    if (camera && m_fPanelOpen) {
        m_fPanelOpen = FALSE;
        ShapeWindowToLayout(false);
        for (auto& b : m_btnKey)
            b.hide();
        m_btnPanelDown.hide();
        m_btnPanelUp.hide();
    } else if (camera) {
        LayOutKeyButtons(60, 40);
        m_btnPanelUp.hide();
        m_btnPanelDown.setVisible(level.dwEnabled[kPanelDownEntry] != 0);
    } else if (m_fPanelOpen) {
        LayOutKeyButtons(-1, 30);
        m_btnPanelUp.hide();
        m_btnPanelDown.setVisible(level.dwEnabled[kPanelDownEntry] != 0);
    } else {
        for (auto& b : m_btnKey)
            b.hide();
        m_btnPanelUp.setVisible(level.dwEnabled[kPanelUpEntry] != 0);
        m_btnPanelDown.hide();
    }

    if (app) {
        const std::string productId = app->str_ProductID.Get();
        // Types 11 and 18 get mouse mode 2 and all others get 1. For the K87R family, when
        // CompareVersion does not report 2 for "1035", mode 2 also requires feature 2 in
        // dw_FeatureMask. For example, type 11 without that feature gets mode 1.
        const bool ptzType = type == 11 || type == 18;
        BYTE mode = ptzType ? 2 : 1;
        if (IsModelK87RFamily(productId) && CompareVersion("1035", app->str_FWVersion.Get()) != 2)
            mode = ptzType && IsFeatureSupported(app->dw_FeatureMask.load(), 2) ? 2 : 1;
        app->b_MouseMode = mode;
        // This runs after the key layout above, so on multi-channel devices it overrides whatever
        // visibility the layout gave the PTZ key.
        if (IsMultiChannelDevice(app->b_MultiChannel.load()))
            if (CVtxButton* ptz = KeyButtonById(kPtzControlId))
                ptz->hide();
    }
    InvalidatePanelArea();
}

// With the panel open, each control listed in the user level's table first gets its enabled state
// back from dwEnabled.
void CLumarcDlg::RestorePanelAfterFullScreen() {
    const UserLevel_Struct& level = UserLevelRow(UserLevelIndex());
    const bool camera = (GetDeviceTypeFlags(CurrentDeviceType()) & kCameraTypeFlags) != 0;
    if (m_fPanelOpen) {
        for (uint32_t i = 0; i < level.dwCount; ++i)
            if (QWidget* c = ControlById(int(level.dwControlID[i])))
                c->setEnabled(level.dwEnabled[i] != 0);
        if (camera) {
            m_fPanelOpen = FALSE;
            ShapeWindowToLayout(false);
            m_btnPanelDown.hide();
            m_btnPanelUp.hide();
        } else {
            ShapeWindowToLayout(true);
            m_btnPanelUp.hide();
            m_btnPanelDown.setVisible(level.dwEnabled[kPanelDownEntry] != 0);
        }
        // Checked again because the camera branch has just cleared the flag, so only other types
        // get their keys laid out.
        if (m_fPanelOpen)
            LayOutKeyButtons(-1, 30);
    } else {
        ShapeWindowToLayout(false);
        // Panel-up is never offered for camera types, whatever the level allows.
        m_btnPanelUp.setVisible(level.dwEnabled[kPanelUpEntry] != 0 && !camera);
        m_btnPanelDown.hide();
    }
}
