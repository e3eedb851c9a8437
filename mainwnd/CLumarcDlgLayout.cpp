// Layouts and skins of the main window: backgrounds, the key-panel and panel
// button images of each skin, the layout switches, the placing of every
// button and the rounded window shape.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPainterPath>
#include <QThread>

#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/MainWindowSkins.h"
#include "mainwnd/remote/KeySlots.h"
#include "mainwnd/remote/UserLevelTable.h"
#include "widgets/SkinImage.h"

using namespace mainwnd_skins;

namespace {
// Bits of KeySlot::wFlags as this file reads them: a slot is loaded when enabled, is loaded again
// on every skin load when it carries the reload bit, and with the not-allowed bit passes its third
// image in all three places.
constexpr WORD kSlotEnabled = 0x1;
constexpr WORD kSlotReload = 0x4;
constexpr WORD kSlotNotAllowedImage = 0x10;

// While turbo is on, these slots take their images only from the turbo tables, never from their
// KeySlot names.
bool IsTurboSlot(int k) {
    return k == 54 || k == 55 || k == 57 || k == 58 || (k >= 30 && k <= 33);
}

// The two {normal, hover} pairs of a two-state key in a skin: the N skins the
// first four names, the P skins the four names that begin group 2.
void PairsOf(const KeySlot& slot, int skin, std::string out[4]) {
    // For skin 3 the pairs are names[6]/[7] and names[8]/[9], and each QVGA skin reads the same
    // names as its VGA twin.
    const int base = (skin == 0 || skin == 1) ? 0 : 6;
    for (int i = 0; i < 4; ++i)
        out[i] = slot.names[size_t(base + i)];
}
} // namespace

BOOL CLumarcDlg::LoadPanelSkinNVga() {
    return LoadPanelSkin(0);
}
BOOL CLumarcDlg::LoadPanelSkinNQvga() {
    return LoadPanelSkin(1);
}
BOOL CLumarcDlg::LoadPanelSkinPVga() {
    return LoadPanelSkin(2);
}
BOOL CLumarcDlg::LoadPanelSkinPQvga() {
    return LoadPanelSkin(3);
}

// Gives each key button the images of the given skin, then the panel buttons theirs. The skin is 0
// for NVga, 1 for NQvga, 2 for PVga and 3 for PQvga, as the four wrappers above pass it.
BOOL CLumarcDlg::LoadPanelSkin(int skin) {
    const int type = CurrentDeviceType();
    const bool turbo = TurboOn();
    for (int k = 0; k < kKeySlotCount; ++k) {
        CVtxButton& button = m_btnKey[k];
        if (turbo && IsTurboSlot(k)) {
            const TurboFiles* files = nullptr;
            // Both tables are searched and the last match wins, so a slot listed in kZoomTurbo
            // takes those files over kArrowTurbo's. A turbo slot with no match keeps the images it
            // has.
            for (const auto& f : kArrowTurbo[skin])
                if (f.slot == k)
                    files = &f;
            for (const auto& f : kZoomTurbo)
                if (f.slot == k)
                    files = &f;
            if (files)
                button.LoadButtonBitmap(files->flat, files->focus, files->flat, CVtxButton::VTX_PUSH);
            continue;
        }
        const KeySlot slot = GetKeySlot(type, k);
        // An enabled button that already has images keeps them across a skin change unless its
        // slot carries the reload bit. A slot that is neither enabled nor marked for reload is
        // skipped.
        if (!((slot.wFlags & kSlotReload) || ((slot.wFlags & kSlotEnabled) && !button.Loaded())))
            continue;
        if (slot.byKind == 0x2) {
            // Three names per skin, so skin 2 reads names[6..8].
            const std::string* group = &slot.names[size_t(skin * 3)];
            if (slot.wFlags & kSlotNotAllowedImage)
                button.LoadButtonBitmap(group[2], group[2], group[2], CVtxButton::VTX_PUSH);
            else
                button.LoadButtonBitmap(group[0], group[1], group[1], CVtxButton::VTX_PUSH);
        } else if (slot.byKind == 0x10 || slot.byKind == 0x40) {
            std::string names[4];
            PairsOf(slot, skin, names);
            // The pairs point into names, which stays alive in this scope while the call below
            // runs.
            const CVtxButton::ImagePair pairs[2] = {{names[0].c_str(), names[1].c_str()},
                                                    {names[2].c_str(), names[3].c_str()}};
            button.LoadButtonBitmap(2, pairs, slot.byKind);
        }
    }
    // Runs on every skin load, after the keys, so the panel buttons follow the skin even when no
    // key was reloaded.
    LoadPanelButtons(skin);
    return TRUE;
}

void CLumarcDlg::LoadPanelButtons(int skin) {
    // Each skin's entry holds the up button's two images, then the down button's two. The first of
    // each pair is passed in both the first and the third place.
    const auto& files = kPanel[skin];
    m_btnPanelUp.LoadButtonBitmap(files[0], files[1], files[0], CVtxButton::VTX_HOVER);
    m_btnPanelDown.LoadButtonBitmap(files[2], files[3], files[2], CVtxButton::VTX_HOVER);
}

BOOL CLumarcDlg::SwitchLayoutNVga() {
    return SwitchLayout(0);
}
BOOL CLumarcDlg::SwitchLayoutNQvga() {
    return SwitchLayout(1);
}
BOOL CLumarcDlg::SwitchLayoutPVga() {
    return SwitchLayout(2);
}
BOOL CLumarcDlg::SwitchLayoutPQvga() {
    return SwitchLayout(3);
}

BOOL CLumarcDlg::SwitchLayout(int skin) {
    // The video-mode mapper calls from the compose thread: the widgets are
    // changed on the interface thread, and the caller goes on.
    if (QueuedToInterfaceThread([skin](CLumarcDlg& w) { w.SwitchLayout(skin); }))
        return TRUE;
    {
        // The lock covers only the image loading, and RepositionControls runs after it is
        // released. Because the mutex is recursive, a caller on this thread that already holds
        // m_csLayout can still enter here.
        std::lock_guard<std::recursive_mutex> lock(m_csLayout);
        LoadPanelSkin(skin);
    }
    return RepositionControls();
}

void CLumarcDlg::SetRoundRegion(const QRect& rect, int ellipse) {
    QPainterPath path;
    // The corner radius is half the ellipse: 20 gives 10 pixels, and the 15 used by
    // RepositionControls gives 7.5. The region is kept in m_rgnWindow as well as set as the mask.
    path.addRoundedRect(QRectF(rect), ellipse / 2.0, ellipse / 2.0);
    m_rgnWindow = QRegion(path.toFillPolygon().toPolygon());
    setMask(m_rgnWindow);
}

BOOL CLumarcDlg::RepositionControls() {
    // This is the same hand-over as in SwitchLayout. Off the interface thread the call is queued
    // and TRUE is returned before anything is moved.
    if (QueuedToInterfaceThread([](CLumarcDlg& w) { w.RepositionControls(); }))
        return TRUE;
    const unsigned r = LayoutIndex();
    const LayoutGeometry_Struct& row = LayoutRow(r);
    // This uses the same formula as the initial creation. With wTitleX 10, width 20 and gap 4, the
    // three buttons start at 10, 34 and 58.
    for (int i = 0; i < 3; ++i)
        m_btnTitle[i].setGeometry(row.wTitleX + i * (row.wTitleWidth + row.wTitleGap), row.wTitleY,
                                  row.wTitleWidth, row.wTitleHeight);
    m_ToolButtonSet.RepositionButtons();
    m_btnPower.setGeometry(row.wPowerRight - row.wPowerWidth, row.wPowerTop, row.wPowerWidth,
                           row.wPowerHeight);
    m_btnPanelUp.setGeometry(row.wPanelUpX, row.wPanelUpY, row.wPanelUpWidth, row.wPanelUpHeight);
    m_btnPanelDown.setGeometry(row.wPanelDownX, row.wPanelDownY, row.wPanelDownWidth, row.wPanelDownHeight);
    // The window keeps its place and takes the row's size.
    const WinRect w = m_fPanelOpen ? row.rcWindowPanel.ToWinRect() : row.rcWindow.ToWinRect();
    resize(w.Width(), w.Height());
    SetRoundRegion(QRect(w.left, w.top, w.Width(), w.Height()), 15);
    // Key buttons are placed only while the panel is unfolded. When it is folded, every key button
    // is hidden.
    if (m_fPanelOpen) {
        LayOutKeyButtons(-1, 30);
    } else {
        for (auto& button : m_btnKey)
            button.hide();
    }
    update();
    return TRUE;
}

BOOL CLumarcDlg::LoadBackgroundBitmaps() {
    struct Load {
        QImage* target;
        const char* file;
    };
    // Each skin slot gets a background, an extended background and a status bar. Slots 1 and 4
    // share the second background pair and slots 3 and 5 the fourth, and only slots 0 and 2 use
    // the VGA status bar.
    const Load order[] = {
        {&m_hBgBitmap[4], kBackground[1]},        {&m_hBgExBitmap[4], kBackgroundEx[1]},
        {&m_hStatusBarBitmap[4], kQvgaStatusBar}, {&m_hBgBitmap[1], kBackground[1]},
        {&m_hBgExBitmap[1], kBackgroundEx[1]},    {&m_hStatusBarBitmap[1], kQvgaStatusBar},
        {&m_hBgBitmap[0], kBackground[0]},        {&m_hBgExBitmap[0], kBackgroundEx[0]},
        {&m_hStatusBarBitmap[0], kVgaStatusBar},  {&m_hBgBitmap[5], kBackground[3]},
        {&m_hBgExBitmap[5], kBackgroundEx[3]},    {&m_hStatusBarBitmap[5], kQvgaStatusBar},
        {&m_hBgBitmap[3], kBackground[3]},        {&m_hBgExBitmap[3], kBackgroundEx[3]},
        {&m_hStatusBarBitmap[3], kQvgaStatusBar}, {&m_hBgBitmap[2], kBackground[2]},
        {&m_hBgExBitmap[2], kBackgroundEx[2]},    {&m_hStatusBarBitmap[2], kVgaStatusBar},
        {&m_hOnlineIconBitmap, kOnlineIcon},      {&m_hAlarmIconBitmap, kAlarmIcon},
    };
    // Each file on its own: a missing one leaves only its image empty.
    BOOL all = TRUE;
    for (const Load& l : order) {
        *l.target = LoadSkinImage(l.file);
        if (l.target->isNull())
            all = FALSE;
    }
    // Returns FALSE if any image came out null, but only after every file has been tried.
    return all;
}

// With load TRUE it gives the title, key, power, toolbar and panel buttons their first images,
// then applies the layout's skin on top for layouts 0 to 5. With load FALSE only that skin step
// runs.
BOOL CLumarcDlg::CreateTitleButtons(WORD layoutIndex, BOOL load) {
    if (load) {
        for (int i = 0; i < 3; ++i)
            m_btnTitle[i].LoadButtonBitmap(kTitle[i][0], kTitle[i][1], kTitle[i][0], CVtxButton::VTX_HOVER);
        const int type = CurrentDeviceType();
        // Here the key group follows the image-resolution setting, not the skin: 0 reads
        // names[0..2] and any other value names[3..5]. Two-state keys always take the N-skin
        // pairs.
        const int group = ImageResolutionSetting() == 0 ? 0 : 1;
        for (int k = 0; k < kKeySlotCount; ++k) {
            CVtxButton& button = m_btnKey[k];
            const KeySlot slot = GetKeySlot(type, k);
            // Buttons that are already loaded are left alone, so the LoadPanelSkin call below
            // replaces their images only where the slot has the reload bit.
            if (!(slot.wFlags & kSlotEnabled) || button.Loaded())
                continue;
            if (slot.byKind == 0x2) {
                const std::string* names = &slot.names[size_t(group * 3)];
                button.LoadButtonBitmap(names[0], names[1], names[1], CVtxButton::VTX_PUSH);
            } else if (slot.byKind == 0x10 || slot.byKind == 0x40) {
                std::string names[4];
                PairsOf(slot, 0, names);
                const CVtxButton::ImagePair pairs[2] = {{names[0].c_str(), names[1].c_str()},
                                                        {names[2].c_str(), names[3].c_str()}};
                button.LoadButtonBitmap(2, pairs, slot.byKind);
            }
        }
        // The power button gets images only when entry 8 of the user's level row is enabled.
        if (UserLevelRow(UserLevelIndex()).dwEnabled[8] == 1)
            m_btnPower.LoadButtonBitmap(kPower[0], kPower[1], kPower[2], CVtxButton::VTX_PUSH_HOVER);
        m_ToolButtonSet.LoadButtonImages();
        LoadPanelButtons(SkinOfLayout(layoutIndex));
    }
    if (layoutIndex < 6)
        LoadPanelSkin(SkinOfLayout(layoutIndex));
    return TRUE;
}
