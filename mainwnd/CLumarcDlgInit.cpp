// The main window's initialisation: it completes the first session (device
// information, the sections the window needs, the linked-device list), decides
// the user level and the layout, builds every control and finally starts the
// stream receiver and the session-lifetime thread.
#include <QGuiApplication>
#include <QScreen>

#include <cstring>

#include "core/config/SysCfg.h"
#include "core/config/SysCfgSections.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceInfoRequest.h"
#include "core/session/Helpers.h"
#include "core/session/LoginReply.h"
#include "core/session/ModelChannels.h"
#include "core/session/WindowMessages.h"
#include "core/stream/PipelineHooks.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/DeviceConfigFetch.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/MainWindowAdapter.h"
#include "mainwnd/remote/KeySlots.h"
#include "mainwnd/remote/Rs485Command.h"
#include "mainwnd/remote/UserLevelTable.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "res/strings/MessageIds.h"

namespace {
constexpr size_t kDeviceInfoReplySize = 1024;
constexpr size_t kInfModelOffset = 24;
constexpr size_t kAlarmVideoSourceOffset = 9;

// What the operator is told of the sign-in's alarm-source write; 0: nothing.
unsigned AlarmSourceWriteText(WriteOutcome outcome) {
    switch (outcome) {
    case WriteOutcome::Taken:
        return 0;
    case WriteOutcome::Refused:
        return IDS_SIGNIN_ALARM_SOURCE_REFUSED;
    case WriteOutcome::Unconfirmed:
        return IDS_SIGNIN_ALARM_SOURCE_UNCONFIRMED;
    case WriteOutcome::NotSent:
        return IDS_SIGNIN_ALARM_SOURCE_NOT_SENT;
    }
    return 0;
}

bool NotOlderThan(const std::string& fw, const char* threshold) {
    return CompareVersion(fw, threshold) != 1;
}

QRect WorkArea() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}
} // namespace

void CLumarcDlg::InstallPipelineHooks() {
    PipelineHooks hooks;
    hooks.setRetrState = [](BYTE state) { g_lpApp->C_ControlD.SetRetrState(state); };
    hooks.hasDvrDevice = [] { return g_lpApp->C_ControlD.HasDvrDevice() != 0; };
    hooks.sendChannelSwitch = [this](int channel) { m_ChannelButtonBar.SendChannelSwitch(BYTE(channel)); };
    hooks.selectChannel = [this](BYTE channel) { m_ChannelButtonBar.SelectChannel(channel); };
    hooks.repositionChannelButtons = [this] { m_ChannelButtonBar.RepositionButtons(); };
    hooks.switchSkin = [this](SkinSwitch skin) {
        switch (skin) {
        case SkinSwitch::NVga:
            SwitchLayoutNVga();
            break;
        case SkinSwitch::NQvga:
            SwitchLayoutNQvga();
            break;
        case SkinSwitch::PVga:
            SwitchLayoutPVga();
            break;
        case SkinSwitch::PQvga:
            SwitchLayoutPQvga();
            break;
        case SkinSwitch::None:
            break;
        }
    };
    SetPipelineHooks(std::move(hooks));
    m_fHooksInstalled = true;
}

int CLumarcDlg::DoModal() {
    if (!OnInitDialog()) {
        // An initialisation that stopped early leaves no half-built window.
        platform::ShowMessageId(m_uInitFailMessage, platform::MB_ICONERROR);
        return QDialog::Rejected;
    }
    return exec();
}

BOOL CLumarcDlg::OnInitDialog() {
    if (m_fInitStarted)
        return m_fInitDone;
    m_fInitStarted = true;
    const BOOL ok = RunInitialisation();
    m_fInitDone = ok;
    m_fInitFailed = !ok;
    return ok;
}

BOOL CLumarcDlg::RunInitialisation() {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    CSettingRecord& settings = app->CSettingINI;

    // 1. Handles for the worker threads.
    m_hWnd = platform::RegisterWindow(this);
    app->h_MainDialogHandle = m_hWnd;
    m_adapter = std::make_unique<MainWindowAdapter>(this);
    app->lp_MainDialog = m_adapter.get();
    app->C_ControlD.SetRetrHook([this](BYTE held, bool changed) { OnRetrStateChanged(held, changed); });
    SetKeyDeviceList(&app->C_ControlD); // the list the remote keys act on
    InstallPipelineHooks();

    const std::string model = app->str_ProductID.Get();
    const std::string fw = app->str_FWVersion.Get();
    const bool dvr = IsModelK87RFamily(model);

    // 2. The selected channel by model.
    BYTE channel = settings.m_bSelectedChannel;
    if (FindModelChannels(model))
        channel = ClampSelectedChannel(model, channel);
    else if (IsModelK77SFamily(model) || IsModelK40T(model))
        channel = 2;
    settings.m_bSelectedChannel = channel;

    // 3. The feature bits.
    if (dvr && NotOlderThan(fw, "1035")) {
        if (GetSysCfg(SYSCFG_OPT_INF, &app->m_SysCfgINF, sizeof(app->m_SysCfgINF)))
            app->dw_FeatureMask = InfFeatureMask(app->m_SysCfgINF);
    }

    // 4, 5. The device information.
    CCGIRequest request(CGI_GETDEVICEINFO);
    const bool newHeader = BuildDeviceInfoRequest(request, true);
    SetNewFrameHeader(newHeader);
    std::vector<BYTE> reply(kDeviceInfoReplySize, 0);
    DWORD length = DWORD(reply.size() - 1);
    CommandStatus_Struct status;
    if (!request.IsValid() ||
        !QuiloSendCommand(CGI_GETDEVICEINFO, request.GetBuffer(), request.GetLength(), nullptr, 0, &status,
                          sizeof status, reply.data(), &length, 15, 15, FALSE) ||
        length == 0) {
        // A reply that ended early stops the sign-in with its own message.
        m_uInitFailMessage = IsReplyCut(status) ? IDS_DEVICE_INFO_CUT : IDS_DEVICE_NOT_CONNECTED;
        return FALSE;
    }

    // 6. Its keys.
    DeviceInfoContext context = CurrentDeviceInfoContext();
    context.productId = model;
    const DeviceInfoReply info =
        ParseDeviceInfoReply(ReplyText(reply.data(), length), DeviceInfoMode::MainWindow, context);
    StoreDeviceInfoReply(info);
    CControlDeviceList& devices = app->C_ControlD;
    devices.Clear();
    for (const LinkedDeviceEntry& e : info.devices.entries)
        devices.AddDevice(e.wBaudRate, e.bID, e.bType, e.bKind);
    const BYTE retrState = info.devices.hasRetrState ? BYTE(info.devices.retrState) : 0;

    // 7. Only the four families have a main window.
    if (!dvr && !IsModelK32R(model) && !IsModelK77SFamily(model) && !IsModelK40T(model)) {
        m_uInitFailMessage = IDS_NO_COMMAND_PROTOCOL;
        return FALSE;
    }

    // 8. The device title.
    if (dvr || IsModelK32R(model)) {
        if (GetSysCfg(SYSCFG_OPT_SYSTEM, &app->m_SysCfgSYSTEM, sizeof(app->m_SysCfgSYSTEM)))
            TakeDeviceTitle(*app);
    }

    // 9. Alarm inputs 3 and 4 show channel 2 on the two-channel server. A
    // write the device does not take is told once the window is up.
    if (IsModelK32R(model) && NotOlderThan(fw, "1010")) {
        if (GetSysCfg(SYSCFG_OPT_ALARM, &app->m_SysCfgALARM, sizeof(app->m_SysCfgALARM)) &&
            app->m_SysCfgALARM.bytes[kAlarmVideoSourceOffset] == 0) {
            app->m_SysCfgALARM.bytes[kAlarmVideoSourceOffset] = 12;
            const WriteOutcome outcome =
                SetSysCfgOutcome(SYSCFG_OPT_ALARM, &app->m_SysCfgALARM, sizeof(app->m_SysCfgALARM), FALSE);
            if (const unsigned text = AlarmSourceWriteText(outcome))
                platform::PostMessage(m_hWnd, WM_POSTSHOWMESSAGE, text);
        }
    }

    // 10. The current linked device.
    const bool multi = IsMultiChannelDevice(app->b_MultiChannel.load());
    if (dvr && multi)
        devices.MakeCurrent(CControlDeviceList::kDisplayDevice, channel);
    else if (dvr || IsModelK77SFamily(model))
        devices.MakeCurrent(CControlDeviceList::kDisplayDevice, 0);
    else if (IsModelK40T(model)) {
        if (channel == 2)
            devices.MakeCurrent(CControlDeviceList::kDisplayDevice, 0);
    } else if (IsModelK32R(model)) {
        devices.MakeCurrent(CControlDeviceList::kDisplayDevice, channel == 1 ? 0 : 1);
    }

    // 11. Older recorders have no playback search key.
    if (dvr && CompareVersion(fw, "1078") == 1)
        for (int type : {14, 19, 20, 21, 22, 23})
            ClearKeySlotFlags(type, 25);
    // 12. The multi-channel recorder drives its PTZ cameras from the strip.
    if (dvr && multi)
        for (int type : {11, 17, 18, 25})
            ClearKeySlotFlags(type, 60);

    // 13. The user level; a supervisor mends the model text "KRM-507".
    const WORD userLevel = app->w_UserLevel.load();
    app->b_UserLevelIndex = UserLevelIndexOf(userLevel);
    if (userLevel == 30) {
        if (GetSysCfg(SYSCFG_OPT_INF, &app->m_SysCfgINF, sizeof(app->m_SysCfgINF)) &&
            std::memcmp(app->m_SysCfgINF.bytes + kInfModelOffset, "KRM-507", 7) == 0) {
            std::memset(app->m_SysCfgINF.bytes + kInfModelOffset, 0, 8);
            std::memcpy(app->m_SysCfgINF.bytes + kInfModelOffset, "KRM-507", 7);
            SetSysCfg(SYSCFG_OPT_INF, &app->m_SysCfgINF, sizeof(app->m_SysCfgINF), FALSE);
        }
    }

    // 14. The layout.
    const BYTE currentType = devices.GetCurrentType();
    app->b_ConnectVideoMode = app->b_VideoMode.load();
    InitConnectVideoMode();

    // 15. The full-screen rectangle.
    m_rcFullScreen = WorkArea();

    // 16. Place and shape the window.
    const unsigned r = LayoutIndex();
    const LayoutGeometry_Struct& row = LayoutRow(r);
    const WinRect w = row.rcWindow.ToWinRect();
    setGeometry(w.left, w.top, w.Width(), w.Height());
    SetRoundRegion(QRect(w.left, w.top, w.Width(), w.Height()), 20);
    // The window opens centred in the work area, where every later re-shaping
    // puts it too; the camera model's zoom strip stands just left of it there.
    move((m_rcFullScreen.width() - w.Width()) >> 1, (m_rcFullScreen.height() - w.Height()) >> 1);

    // 17, 18. Skins, icon and title.
    LoadBackgroundBitmaps();
    setWindowTitle(QString::fromStdString("Quennet : " + settings.m_strServerName));

    // 19. Tool tips.
    m_pToolTip = true;
    setToolTip(QString::fromStdString("Quennet : " + app->str_ClientVersion.Get()));

    // 20. The channel strip.
    m_ChannelButtonBar.CreateButtons();

    // 21. Title buttons 8200..8202 (8203 has no button).
    for (int i = 0; i < 3; ++i) {
        const int left = row.wTitleX + i * (row.wTitleWidth + row.wTitleGap);
        m_btnTitle[i].CreateButton(this, QRect(left, row.wTitleY, row.wTitleWidth, row.wTitleHeight),
                                   8200 + i, true);
        m_btnTitle[i].setToolTip(QString::fromStdString(platform::LoadStringText(8200 + i)));
    }

    // 22. Key buttons, hidden until the panel unfolds.
    const unsigned layoutClass = r % 6 < 4 ? r % 6 : (r % 6 == 4 ? 1 : 3);
    for (int k = 0; k < kKeySlotCount; ++k) {
        const KeySlot slot = GetKeySlot(currentType, k);
        m_btnKey[k].CreateButton(this, slot.rcLayout[layoutClass].ToQRect(), slot.wCommandID2, false);
        std::string tip;
        if (slot.wFlags & (0x80 | 0x100)) {
            std::string first, second;
            LoadStringPair(slot.wCommandID2, first, second);
            tip = (slot.wFlags & 0x80) ? first : second;
        } else {
            tip = platform::LoadStringText(slot.wCommandID);
        }
        m_btnKey[k].setToolTip(QString::fromStdString(tip));
    }

    // 23. Power.
    m_btnPower.CreateButton(
        this, QRect(row.wPowerRight - row.wPowerWidth, row.wPowerTop, row.wPowerWidth, row.wPowerHeight),
        8311, true);
    m_btnPower.setToolTip(QString::fromStdString(platform::LoadStringText(8311)));

    // 24. Toolbar.
    m_ToolButtonSet.CreateButtons(model);
    StartFrameTimer();

    // 25. Panel buttons (no tool tips).
    m_btnPanelUp.CreateButton(
        this, QRect(row.wPanelUpX, row.wPanelUpY, row.wPanelUpWidth, row.wPanelUpHeight), 8192, true);
    m_btnPanelDown.CreateButton(
        this, QRect(row.wPanelDownX, row.wPanelDownY, row.wPanelDownWidth, row.wPanelDownHeight), 8193, true);

    // 26. Images of every button; the power key waits for the panel.
    CreateTitleButtons(WORD(r), TRUE);
    m_btnPower.hide();

    // 27. The R.E.T.R. state of the reply.
    if (devices.HasDvrDevice())
        devices.SetRetrState(retrState);

    // 28. The panel buttons by the device type.
    if (GetDeviceTypeFlags(currentType) & 2) {
        m_btnPanelDown.show();
        m_btnPanelUp.hide();
    } else {
        m_btnPanelDown.hide();
        m_btnPanelUp.show();
    }

    // 29. Full screen off; its picture buffer.
    m_fFullScreen = FALSE;
    AllocateFullScreenBuffer();
    m_fFullScreenInit = FALSE;

    // 30. The panel buttons by user level.
    const UserLevel_Struct& level = UserLevelRow(app->b_UserLevelIndex.load());
    for (uint32_t i = 6; i < level.dwCount; ++i) {
        CVtxButton* button = level.dwControlID[i] == 8192   ? &m_btnPanelUp
                             : level.dwControlID[i] == 8193 ? &m_btnPanelDown
                                                            : nullptr;
        if (!button)
            continue;
        button->setEnabled(level.dwEnabled[i] == 1);
        if (level.dwEnabled[i] != 1)
            button->hide();
    }

    // 31. Lay the window out.
    ChangeItemPositionForDeviceModified();
    RepositionControls();

    // 32. Resolution and quality show the settings.
    for (int i = 0; i < m_ToolButtonSet.GetCount(); ++i) {
        if (m_btnTool[i].ControlId() == 1007)
            m_btnTool[i].SetImageIndex(settings.m_iImageResolution);
        else if (m_btnTool[i].ControlId() == 1008)
            m_btnTool[i].SetImageIndex(settings.m_iAlarmTriggerQuality);
    }

    // 33, 34.
    SetStatusText("Start to get image!!");
    m_fLayoutLockReady = true;

    // 35. The small servers play slowly.
    if (IsModelK77SFamily(model))
        for (auto& key : m_btnKey)
            if (key.ControlId() == 8231)
                key.setToolTip("slow play");

    // 36. The camera model's zoom strip.
    CreateCameraZoomToolbar();

    // 37. Start the stream receiver, then the session lifetime.
    SetEvent(app->h_StartToGetJpegImageEvent);
    SetEvent(app->h_StartConnectionTimerEvent);
    return TRUE;
}
