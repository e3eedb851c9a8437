// The main window's commands and posted messages: connect and disconnect,
// recording, snapshot, the settings pre-load, resolution, quality, colour
// values, full screen, the status line from any thread, the login thread's
// status codes, mouse, keys, and the close path.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <thread>

#include "core/config/SysCfgSecrets.h"
#include "core/config/TextHelpers.h"
#include "core/session/App_Struct.h"
#include "core/session/CControlDeviceList.h"
#include "core/session/DeviceModel.h"
#include "core/session/ElapsedTimer.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/ReLoginThread.h"
#include "core/session/WindowMessages.h"
#include "mainwnd/CAlarmSoundPlayer.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/DeviceConfigFetch.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/LoginStatusAction.h"
#include "mainwnd/StreamCommands.h"
#include "mainwnd/remote/CImageAdjustDialog.h"
#include "mainwnd/remote/Rs485Command.h"
#include "platform/MessageBox.h"
#include "platform/ui/MessageBoxUi.h"
#include "res/strings/MessageIds.h"

namespace {

// Each of these text ids is passed to platform::ShowMessageId when the matching command fails or
// the video is not running; the numbers are only the ids, and the texts are loaded from them.
constexpr unsigned kConnectFirstText = 4085; // "You should connect the video server first"
constexpr unsigned kRecordFailedText = 4018; // "Create record file is failed..."
constexpr unsigned kResolutionFailedText = 4066;
constexpr unsigned kQualityFailedText = 4011;
constexpr unsigned kSettingsNotSavedTextId = 4932; // "Setting.ini could not be written..."
// The group mask given to SetButtonState for the connect button: state 0 after a login thread is
// started, state 1 once a disconnect begins.
constexpr DWORD kConnectGroupMask = 1;
// Milliseconds handed to EndThread for the login thread, both before a new one starts and during a
// disconnect.
constexpr uint32_t kLoginThreadEndMs = 30;

// False when there is no app object, so a caller that passes this check can dereference g_lpApp,
// as OnSnapshoot and OnRecord do.
bool VideoRunning() {
    return g_lpApp && g_lpApp->f_VideoRunning.load();
}

} // namespace

// Created tool buttons are searched first, so a tool button with a matching id wins over the three
// fixed ids below. Anything else falls to KeyButtonById, whose null result is passed through.
QWidget* CLumarcDlg::ControlById(int controlId) {
    for (auto& b : m_btnTool)
        if (b.IsCreated() && b.ControlId() == controlId)
            return &b;
    if (controlId == 8192)
        return &m_btnPanelUp;
    if (controlId == 8193)
        return &m_btnPanelDown;
    if (controlId == 8311)
        return &m_btnPower;
    return KeyButtonById(controlId);
}

// Only created buttons match; callers must handle null, because a layout may not create a given
// tool button.
CVtxButton* CLumarcDlg::ToolButtonById(int controlId) {
    for (auto& b : m_btnTool)
        if (b.IsCreated() && b.ControlId() == controlId)
            return &b;
    return nullptr;
}

// The cached value is kept once it is non-empty; if the setting yields an empty name, it is read
// again on every call.
const std::string& CLumarcDlg::SoundDevice() {
    if (m_strSoundDevice.empty())
        m_strSoundDevice = CAlarmSoundPlayer::SoundDeviceSetting();
    return m_strSoundDevice;
}

// Returns false for ids it does not know, so the caller can route them elsewhere. 8201 only asks
// for full screen: the picture drawing later takes m_fFullScreenInit and calls
// EnterFullScreenWindow. 32773 toggles instead.
bool CLumarcDlg::OnMainCommand(int id) {
    switch (id) {
    case 999:
        OnImageAdjust();
        return true;
    case 1001:
    case 8203:
        return true; // nothing
    case 1002:
        OnLogin();
        return true;
    case 1004:
        OnSnapshoot();
        return true;
    case 1005:
        OnRecord();
        return true;
    case 1006:
        OnSystemConfig();
        return true;
    case 1007:
        OnResol();
        return true;
    case 1008:
        OnQuility();
        return true;
    case 8200:
        showMinimized();
        return true;
    case 8201:
        m_fFullScreen = TRUE;
        m_fFullScreenInit = TRUE;
        return true;
    case 8202:
        DestroyWindow();
        return true;
    case 32773:
        OnFitScreen();
        return true;
    default:
        return false;
    }
}

// Toggles on f_Connected. When not connected, it starts a login thread and, if StartThread fails,
// returns before any text or button change. When connected, it closes the settings window and
// clears the secrets before the session is torn down.
void CLumarcDlg::OnLogin() {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    if (!app->f_Connected.load()) {
        // A login thread of an earlier press is asked to stop and joined.
        EndThread(app->h_ReLoginThread, kLoginThreadEndMs);
        if (!StartThread(app->h_ReLoginThread, app->dw_ReLoginThreadID, "ReLogin_Thread", ReLogin_Thread))
            return;
        SetStatusText("CONNECT!!");
        m_ToolButtonSet.SetButtonState(kConnectGroupMask, 0);
        return;
    }
    CloseSystemDialog();
    ClearConfigSecrets(*app);
    m_ToolButtonSet.SetButtonState(kConnectGroupMask, 1);
    SetStatusText("DISCONNECT!!");
    EndThread(app->h_ReLoginThread, kLoginThreadEndMs);
    // While streaming, the image thread is told to reset and is given up to 5 s to answer before
    // the session tear-down, which has its own 10 s limit.
    if (app->f_VideoStreaming.load()) {
        SetEvent(app->h_NotifyGetJPEGImageThreadResetEvent);
        WaitForHandle(app->h_FeedBackForNotifyResetEvent, 5000);
    }
    RequestSessionTearDown(10000);
    // f_Connected is cleared only after the tear-down, and then the header and alarm texts are
    // blanked.
    app->f_Connected = FALSE;
    SetHeaderText({});
    SetAlarmChannelText({});
}

// Toggles user recording. The button's two tool tips come from string pair 1005: the first is for
// idle, the second for recording. Image index 1 marks recording.
void CLumarcDlg::OnRecord() {
    App_Struct* app = g_lpApp;
    if (!VideoRunning()) {
        platform::ShowMessageId(kConnectFirstText);
        return;
    }
    std::string record, recording;
    LoadStringPair(1005, record, recording);
    CVtxButton* button = ToolButtonById(1005);
    // A file just opened counts as recording before the recorder thread has
    // taken it up, so a quick second press stops it instead of opening another.
    if (!app->m_UserRecord.m_fUserRecording.load() && !app->m_UserRecord.FileOpen()) {
        std::string folder = app->CSettingINI.m_strRecordPath;
        // On failure the recording flag is reset and the button keeps its idle look.
        if (!app->m_UserRecord.StartRecord(folder)) {
            app->m_UserRecord.m_fUserRecording = FALSE;
            platform::ShowMessageId(kRecordFailedText);
            return;
        }
        if (button) {
            button->setToolTip(QString::fromStdString(recording));
            button->SetImageIndex(1);
        }
    } else {
        if (button) {
            button->setToolTip(QString::fromStdString(record));
            button->SetImageIndex(0);
        }
        app->m_UserRecord.StopRecord();
    }
}

// Only raises the request flag; the picture is taken by whatever code reads f_SnapshotRequest.
void CLumarcDlg::OnSnapshoot() {
    if (!VideoRunning()) {
        platform::ShowMessageId(kConnectFirstText);
        return;
    }
    g_lpApp->f_SnapshotRequest = TRUE;
}

// The exchange makes a second call find null, so the settings window is destroyed at most once.
// The open flag is cleared even when no window object was stored.
void CLumarcDlg::CloseSystemDialog() {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    // The settings window object belongs to this window: it is deleted here.
    if (MySystemDialog* dialog = app->lp_SystemDialog.exchange(nullptr)) {
        if (const SystemDialogFunctions link = GetSystemDialogFunctions(); link.destroy)
            link.destroy(dialog);
    }
    app->f_SystemDialogOpen.exchange(FALSE);
}

// Puts the PTZ key back to its first tool tip and image 0, and makes control device (2, 0)
// current. OnPtzReset repeats these steps.
void CLumarcDlg::ResetPtzControlKey() {
    CVtxButton* ptz = KeyButtonById(8312);
    std::string on, off;
    if (ptz && LoadStringPair(8312, on, off))
        ptz->setToolTip(QString::fromStdString(on));
    if (ptz)
        ptz->SetImageIndex(0);
    ControlDevices().MakeCurrent(2, 0);
}

void CLumarcDlg::SendDeviceKey(BOOL turbo, WORD slot) {
    ::SendDeviceKey(turbo, slot);
}

// A press while the settings window is open only closes it. Otherwise any leftover window is
// closed first. Opening needs running video and a successful config fetch. If link.open returns
// null, both app fields stay cleared.
void CLumarcDlg::OnSystemConfig() {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    if (app->f_SystemDialogOpen.load()) {
        CloseSystemDialog();
        return;
    }
    CloseSystemDialog();
    if (!VideoRunning()) {
        platform::ShowMessageId(kConnectFirstText);
        return;
    }
    if (!FetchDeviceConfig()) {
        platform::ShowMessageId(IDS_GET_CONFIG_ERROR);
        return;
    }
    const SystemDialogFunctions link = GetSystemDialogFunctions();
    if (!link.open)
        return;
    if (MySystemDialog* dialog = link.open(*this)) {
        app->lp_SystemDialog = dialog;
        app->f_SystemDialogOpen = TRUE;
    }
}

BOOL CLumarcDlg::FetchDeviceConfig() {
    return g_lpApp ? FetchDeviceConfigSections(*g_lpApp) : FALSE;
}

// The new resolution is stored before the command is sent and restored when sending fails. The
// button's image index equals the resolution value, so a missing next value just re-syncs the
// button to the old one.
void CLumarcDlg::OnResol() {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    const int old = app->CSettingINI.m_iImageResolution;
    CVtxButton* button = ToolButtonById(1007);
    const std::optional<int> next = NextResolution(old);
    if (!next) {
        if (button)
            button->SetImageIndex(old);
        return;
    }
    app->CSettingINI.m_iImageResolution = *next;
    if (!SendResolutionCommand(*next)) {
        app->CSettingINI.m_iImageResolution = old;
        if (button)
            button->SetImageIndex(old);
        platform::ShowMessageId(kResolutionFailedText);
        return;
    }
    if (button)
        button->SetImageIndex(*next);
}

// Unlike OnResol, the button is set from the stored quality on every path: advanced, rolled back,
// or unchanged when NextQuality gives nothing.
void CLumarcDlg::OnQuility() {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    const int old = app->CSettingINI.m_iAlarmTriggerQuality;
    if (const std::optional<int> next = NextQuality(old)) {
        app->CSettingINI.m_iAlarmTriggerQuality = *next;
        if (!SendQualityCommand(*next)) {
            app->CSettingINI.m_iAlarmTriggerQuality = old;
            platform::ShowMessageId(kQualityFailedText);
        }
    }
    if (CVtxButton* button = ToolButtonById(1008))
        button->SetImageIndex(app->CSettingINI.m_iAlarmTriggerQuality);
}

// The colour values are fetched before the dialog is built; a failed fetch shows the timeout text
// and no dialog. The dialog runs modally, and its values are not read back here.
void CLumarcDlg::OnImageAdjust() {
    if (!VideoRunning()) {
        platform::ShowMessageId(kConnectFirstText);
        return;
    }
    ColourValues values;
    if (!FetchColourValues(&values)) {
        platform::ShowMessageId(IDS_SEND_COMMAND_TIMEOUT);
        return;
    }
    CImageAdjustDialog dialog(this, ColourModelOf(g_lpApp->str_ProductID.Get(),
                                                  IsMultiChannelDevice(g_lpApp->b_MultiChannel.load()) != 0));
    dialog.m_iBrightness = values.brightness;
    dialog.m_iContrast = values.contrast;
    dialog.m_iHue = values.hue;
    dialog.exec();
}

void CLumarcDlg::OnFitScreen() {
    if (!m_fFullScreen) {
        m_fFullScreen = TRUE;
        m_fFullScreenInit = TRUE;
    } else {
        LeaveFullScreen(false);
    }
}

// Reached from the kernel thread through the drawing host, so the first call re-queues itself. The
// m_fFullScreen check drops a set-up that LeaveFullScreen overtook. Mask coordinates are
// widget-local, so the region starts at (0, 0) with the full-screen size. Only title buttons 0 to
// 2 are hidden, matching the ones LeaveFullScreen shows again.
void CLumarcDlg::EnterFullScreenWindow() {
    if (QueuedToInterfaceThread([](CLumarcDlg& w) { w.EnterFullScreenWindow(); }))
        return;
    if (!m_fFullScreen)
        return; // left again before the set-up ran
    clearMask();
    m_rgnWindow = QRegion(QRect(QPoint(0, 0), m_rcFullScreen.size()));
    setMask(m_rgnWindow);
    setGeometry(m_rcFullScreen);
    raise();
    for (int i = 0; i < 3; ++i)
        m_btnTitle[i].hide();
    for (auto& b : m_btnChannel)
        b.hide();
    ShowToolButtons(FALSE);
    m_btnPower.hide();
    m_btnPanelUp.hide();
    m_btnPanelDown.hide();
    for (auto& b : m_btnKey)
        b.hide();
    update();
}

// The flags are cleared first, so a set-up still queued from the kernel thread returns early. The
// channel strip is reshown only on the Escape path.
void CLumarcDlg::LeaveFullScreen(bool byEscape) {
    m_fFullScreen = FALSE;
    m_fFullScreenInit = FALSE;
    m_VideoDrawer.Render().Clear(); // the next picture is drawn at the window's size
    for (int i = 0; i < 3; ++i)
        m_btnTitle[i].show();
    if (byEscape)
        m_ChannelButtonBar.ShowButtons(0); // the strip's own page, as before full screen
    ShowToolButtons(TRUE);
    RestorePanelAfterFullScreen();
    update();
}

BOOL CLumarcDlg::ShowToolButtons(BOOL show) {
    m_ToolButtonSet.ShowButtons(show);
    return TRUE;
}

// Messages posted through platform::PostMessage, for example by the drawing host and by
// mousePressEvent, arrive here on the interface thread.
void CLumarcDlg::OnWindowMessage(int message, uintptr_t wParam, intptr_t lParam) {
    App_Struct* app = g_lpApp;
    switch (message) {
    case WM_POSTALARMAUDIO:
        if (app)
            CAlarmSoundPlayer::OnPostAlarmAudio(*app, lParam, SoundDevice());
        break;
    case WM_POSTRECORDIMAGE:
        if (CVtxButton* b = ToolButtonById(1005))
            b->SetImageIndex(1);
        break;
    case WM_POSTRECONNECT: {
        // A pause of up to two seconds, without holding the interface thread.
        QPointer<CLumarcDlg> self(this);
        // The delay is the tick count modulo 2000; a tick of 123456 gives 1456 ms. When connected,
        // the first OnLogin tears the session down and clears f_Connected, so the second takes the
        // connect branch. The QPointer drops the call if the window is deleted during the delay.
        QTimer::singleShot(int(GetTickCount() % 2000), this, [self] {
            if (self) {
                self->OnLogin();
                self->OnLogin();
            }
        });
        break;
    }
    case WM_POSTSHOWMESSAGE:
        platform::ShowMessageId(unsigned(wParam));
        break;
    case WM_POSTHOTPOINT:
        OnPtzHotPoint();
        break;
    case WM_POSTPTZRESET:
        OnPtzReset();
        break;
    case WM_POSTLIFETIMEUP:
        DestroyWindow();
        break;
    case WM_POSTDEVICETIME:
        OnDeviceTime();
        break;
    case WM_POSTLOGINSTATUS: {
        // The repaint of the status rectangle is skipped in full screen.
        const LoginStatusAction a = LoginStatusActionOf(lParam, wParam);
        if (a.kind == LoginStatusAction::StatusText)
            SetStatusText(a.text);
        else if (a.kind == LoginStatusAction::ConnectButtonImage)
            m_ToolButtonSet.SetButtonState(kConnectGroupMask, BYTE(a.imageState));
        else if (a.kind == LoginStatusAction::InvalidateStatus && !m_fFullScreen)
            update(LayoutRow(LayoutIndex()).rcStatus.ToWinRect().ToQRect());
        break;
    }
    default:
        break;
    }
}

// Does nothing when the current device is the display device. Mouse mode 2, the mode in which
// presses post hot-point messages, falls back to 1 before the relayout.
void CLumarcDlg::OnPtzReset() {
    App_Struct* app = g_lpApp;
    if (!app || ControlDevices().IsCurrentDisplayDevice())
        return;
    CVtxButton* ptz = KeyButtonById(8312);
    std::string on, off;
    if (ptz && LoadStringPair(8312, on, off))
        ptz->setToolTip(QString::fromStdString(on));
    ControlDevices().MakeCurrent(2, 0);
    if (ptz)
        ptz->SetImageIndex(0);
    if (app->b_MouseMode.load() == 2)
        app->b_MouseMode = 1;
    ChangeItemPositionForDeviceModified();
}

// The field has a fixed size of 120 by 14 at the layout row's clock point.
QRect CLumarcDlg::ClockField() const {
    const LayoutGeometry_Struct& row = LayoutRow(LayoutIndex());
    return QRect(row.wClockX, row.wClockY, 120, 14);
}

// b_ShowClockText becomes 0 while the pointer is over the field and 1 otherwise. With left 10 and
// width 120, x from 10 to 130 counts as inside, whereas QRect::contains would stop at 129.
void CLumarcDlg::OnDeviceTime() {
    App_Struct* app = g_lpApp;
    if (m_fFullScreen || !app)
        return;
    const QRect field = ClockField();
    const QPoint p = app->pt_MousePos;
    // Edges included, as the field's own right and bottom.
    const bool inside = p.x() >= field.left() && p.x() <= field.left() + field.width() &&
                        p.y() >= field.top() && p.y() <= field.top() + field.height();
    app->b_ShowClockText = inside ? 0 : 1;
    update(field);
}

// Outside mouse mode 1, the hot point follows every move.
void CLumarcDlg::mouseMoveEvent(QMouseEvent* e) {
    if (App_Struct* app = g_lpApp) {
        const QPoint p = e->position().toPoint();
        app->pt_MousePos = p;
        if (app->b_MouseMode.load() != 1) {
            app->w_HotPointX = WORD(p.x());
            app->w_HotPointY = WORD(p.y());
        }
    }
    QDialog::mouseMoveEvent(e);
}

// In mode 2 with video running, a left press posts WM_POSTHOTPOINT, which OnWindowMessage turns
// into OnPtzHotPoint. When m_hWnd is 0, the app's stored handle is used instead.
void CLumarcDlg::mousePressEvent(QMouseEvent* e) {
    App_Struct* app = g_lpApp;
    if (e->button() == Qt::LeftButton && app) {
        const QPoint p = e->position().toPoint();
        app->pt_MousePos = p;
        if (app->b_MouseMode.load() != 1) {
            // The point clicked, whatever moves reached the window before it.
            app->w_HotPointX = WORD(p.x());
            app->w_HotPointY = WORD(p.y());
        }
        if (!m_fFullScreen && windowHandle())
            windowHandle()->startSystemMove(); // the skinned window is dragged from anywhere
        if (app->b_MouseMode.load() == 2 && app->f_VideoRunning.load())
            platform::PostMessage(Handle() ? Handle() : app->h_MainDialogHandle.load(), WM_POSTHOTPOINT, 0,
                                  0);
    }
    QDialog::mousePressEvent(e);
}

void CLumarcDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (App_Struct* app = g_lpApp)
        app->pt_MousePos = e->position().toPoint();
    QDialog::mouseReleaseEvent(e);
}

// The filter sits on qApp (DestroyWindow removes it there), so it sees presses for every object;
// only this window and its descendants count. The base result is returned, so the click still
// reaches its target.
bool CLumarcDlg::eventFilter(QObject* watched, QEvent* e) {
    // A left click anywhere in the window, its buttons included, silences the
    // alarm sound until the alarm ends and begins anew.
    if (e->type() == QEvent::MouseButtonPress && g_lpApp) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            CAlarmSoundPlayer::SilenceByClick(*g_lpApp);
    }
    return QDialog::eventFilter(watched, e);
}

// Escape only leaves full screen; together with the reject override, the dialog never closes from
// the keyboard.
void CLumarcDlg::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept(); // never closes the window
        return;
    case Qt::Key_Escape:
        if (m_fFullScreen)
            LeaveFullScreen(true);
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// The first close is turned into DestroyWindow, which sets m_fDestroyed and ends with done(); a
// close after that passes to QDialog.
void CLumarcDlg::closeEvent(QCloseEvent* e) {
    if (!m_fDestroyed) {
        e->ignore();
        DestroyWindow();
        return;
    }
    QDialog::closeEvent(e);
}

// The m_fDestroyed guard makes any later call return TRUE at once. Recordings and the alarm sound
// are stopped, and the resources released, before the settings are saved with the current turbo
// step; the show-image end event is set last.
BOOL CLumarcDlg::DestroyWindow() {
    if (m_fDestroyed)
        return TRUE;
    m_fDestroyed = true;
    if (App_Struct* app = g_lpApp) {
        app->m_AlarmRecord.Terminate();
        app->m_UserRecord.StopRecord();
        app->m_SchRecord.StopRecord();
        CAlarmSoundPlayer::OnPostAlarmAudio(*app, CAlarmSoundPlayer::kStopCode, SoundDevice());
        ExitLoginResource();
        ExitProcessResource();
        const BYTE turbo = app->b_TurboRepeatStep.load();
        if (!app->CSettingINI.Save(&turbo))
            platform::ShowMessageId(kSettingsNotSavedTextId, platform::MB_ICONERROR);
        SetEvent(app->h_EndofShowImageEvent);
    }
    // The interface thread is blocked for these 100 ms before the filter is removed and the dialog
    // finishes. Message boxes shown after this get no parent.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    qApp->removeEventFilter(this);
    platform::SetMessageBoxParent(nullptr);
    done(QDialog::Accepted);
    return TRUE;
}
