// The session values the main window reads and writes: the system object,
// its settings record and the device requests of the channel strip.
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <new>

#include "core/config/SysCfgSecrets.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/CControlDeviceList.h"
#include "core/session/Helpers.h"
#include "core/session/LoginThreads.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SessionRequest.h"
#include "core/stream/PipelineHooks.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/MainWindowAdapter.h"
#include "mainwnd/remote/CCameraZoomToolbarDialog.h"
#include "platform/WindowMessage.h"

std::string CLumarcDlg::ProductId() const {
    return g_lpApp ? g_lpApp->str_ProductID.Get() : std::string();
}

bool CLumarcDlg::IsMultiChannel() const {
    return g_lpApp && IsMultiChannelDevice(g_lpApp->b_MultiChannel.load());
}

int CLumarcDlg::ResolutionIndex() const {
    return g_lpApp ? g_lpApp->b_ResolutionIndex.load() : 0;
}

unsigned CLumarcDlg::LayoutIndex() const {
    return g_lpApp ? g_lpApp->w_LayoutIndex.load() : 0;
}

unsigned CLumarcDlg::UserLevelIndex() const {
    return g_lpApp ? g_lpApp->b_UserLevelIndex.load() : 3;
}

BYTE CLumarcDlg::SelectedChannelSetting() const {
    return g_lpApp ? g_lpApp->CSettingINI.m_bSelectedChannel.load() : BYTE(0);
}

void CLumarcDlg::StoreSelectedChannelSetting(BYTE channel) {
    if (g_lpApp)
        g_lpApp->CSettingINI.m_bSelectedChannel = channel;
}

CControlDeviceList& CLumarcDlg::ControlDevices() {
    return g_lpApp->C_ControlD;
}

bool CLumarcDlg::SendSetChannelRequest(BYTE channel) {
    CCGIRequest request = SessionRequest(CGI_SETCHANNEL);
    request.AddParameter("CH", int(channel));
    BYTE reply[1024] = {};
    DWORD length = sizeof(reply);
    return QuiloSendCommand(CGI_SETCHANNEL, request.GetBuffer(), request.GetLength(), nullptr, 0, nullptr, 0,
                            reply, &length, 15, 15, FALSE) == TRUE;
}

bool CLumarcDlg::TurboOn() const {
    return g_lpApp && g_lpApp->f_Turbo.load();
}

int CLumarcDlg::ImageResolutionSetting() const {
    return g_lpApp ? g_lpApp->CSettingINI.m_iImageResolution.load() : 0;
}

WORD CLumarcDlg::UserLevelValue() const {
    return g_lpApp ? g_lpApp->w_UserLevel.load() : 0;
}

BYTE CLumarcDlg::CurrentDeviceType() {
    return g_lpApp ? g_lpApp->C_ControlD.GetCurrentType() : 0;
}

void CLumarcDlg::ResetSessionWindowFields() {
    if (!g_lpApp)
        return;
    g_lpApp->w_LayoutIndex = 0;
    g_lpApp->lp_SystemDialog = nullptr;
}

void CLumarcDlg::ReleaseSessionWindowFields() {
    if (!g_lpApp)
        return;
    // The settings window is the live view's: it goes with it.
    CloseSystemDialog();
    ClearConfigSecrets(*g_lpApp);
    g_lpApp->C_ControlD.SetRetrHook(nullptr);
    if (m_fHooksInstalled)
        SetPipelineHooks({});
    if (g_lpApp->lp_MainDialog.load() == m_adapter.get())
        g_lpApp->lp_MainDialog = nullptr;
    if (g_lpApp->h_MainDialogHandle.load() == m_hWnd)
        g_lpApp->h_MainDialogHandle = 0;
}

void CLumarcDlg::OnRetrStateChanged(BYTE heldState, bool changed) {
    if (!g_lpApp)
        return;
    CSettingRecord& settings = g_lpApp->CSettingINI;
    settings.m_bAlarmTriggerRecord = (settings.m_bRETRAlarmRecord && heldState != 0) ? 1 : 0;
    if (!changed)
        return;
    std::string enable, disable;
    LoadStringPair(8331, enable, disable);
    CVtxButton& key = m_btnKey[61];
    key.SetImageIndex(heldState != 0 ? 0 : 1);
    const QString tip = QString::fromStdString(heldState != 0 ? disable : enable);
    // Called from the stream receiver too: the tool tip is set on the interface thread.
    QPointer<CVtxButton> button(&key);
    platform::QueueCall(&key, [button, tip] {
        if (button)
            button->setToolTip(tip);
    });
}

void CLumarcDlg::SetNewFrameHeader(bool newHeader) {
    if (auto set = GetLoginThreadTable().setNewFrameHeader)
        set(newHeader ? TRUE : FALSE);
}

void CLumarcDlg::InitConnectVideoMode() {
    App_Struct* app = g_lpApp;
    app->m_VideoMode.InitVideoMode();
}

void CLumarcDlg::StartFrameTimer() {
    g_lpApp->m_MultimediaTimer.StartTimer(g_lpApp->str_ProductID.Get());
}

void CLumarcDlg::CreateCameraZoomToolbar() {
    if (!IsModelK40T(g_lpApp->str_ProductID.Get()) || m_CameraZoomToolbar)
        return;
    // The strip stands just left of the window, top edges level, touching it
    // but never over it: a window that overlaps the main window's picture
    // makes a screen capture read the picture in parts, and a picture that
    // arrives between the parts shows mixed from two in the capture. It
    // follows the window when it moves.
    auto* toolbar = new CCameraZoomToolbarDialog(this);
    if (!toolbar->Create(this, QPoint(-CCameraZoomToolbarDialog::kWidth, 0))) {
        delete toolbar;
        return;
    }
    toolbar->show();
    toolbar->raise();
    m_CameraZoomToolbar = toolbar;
    // The stream receiver tells the strip the camera's zoom and rotation state.
    PipelineHooks hooks = GetPipelineHooks();
    hooks.cameraToolbar = toolbar->Handle();
    SetPipelineHooks(std::move(hooks));
}

void CLumarcDlg::AllocateFullScreenBuffer() {
    const size_t bytes =
        size_t(std::max(0, m_rcFullScreen.width())) * size_t(std::max(0, m_rcFullScreen.height())) * 3;
    g_lpApp->lp_FullScreenBuffer.reset(bytes ? new (std::nothrow) BYTE[bytes] : nullptr);
}
