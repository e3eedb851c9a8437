/*
 * Runs one relogin. It resets the session flags, then repeats the login and device-information
 * commands, posting status messages and pausing between attempts, until both succeed or the stop
 * event or shutdown ends it (return 1). On success it hands the linked devices to the main window,
 * requests a session rebuild and resumes a manual recording if there was one. After a pause it
 * sets the start-timer and start-get-image events (return 0). All pauses come from
 * g_ReLoginTiming.
 */
#include "core/session/ReLoginThread.h"

#include <chrono>
#include <cstring>

#include "core/config/SysCfg.h"
#include "core/config/SysCfgSections.h"
#include "core/config/TraceLog.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/DeviceAddress.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceInfoRequest.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginReply.h"
#include "core/session/LoginThreads.h"
#include "core/session/MainWindowInterface.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemModel.h"
#include "core/session/WindowMessages.h"

namespace {

constexpr DWORD kLoginReplySize = 1024;
constexpr unsigned kUnsafeCredentialsMessage = 4900;

void PostStatus(int code, uintptr_t wParam = 0) {
    platform::PostMessage(g_lpApp->h_MainDialogHandle.load(), WM_POSTLOGINSTATUS, wParam, code);
}

// True when this thread's stop event is set or the application is shutting down.
bool GiveUp(platform::Event& stop) {
    return stop.IsSet() || g_lpApp->f_ShuttingDown.load();
}

// The display device made current after a login.
int CurrentDisplayIndex(const std::string& productId, BYTE selectedChannel, bool multiChannel) {
    if (IsModelK87RFamily())
        return multiChannel ? int(selectedChannel) : 0;
    if (IsModelK32R())
        return selectedChannel == 1 ? 0 : 1;
    return 0;
}

} // namespace

ReLoginTiming g_ReLoginTiming;

DWORD ReLogin_Thread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    const auto started = std::chrono::steady_clock::now();
    app->f_VideoStreaming = FALSE;
    app->f_Connected = TRUE;
    app->b_MouseMode = 1;
    MainWindowInterface* main = app->lp_MainDialog.load();
    if (main)
        main->ClearAlarmChannelText();
    PostStatus(LOGINSTATUS_START);
    if (main)
        main->BeginLinkedDeviceRefresh();
    {
        // A typed host name replaces the settings' address, and the current port is kept.
        ServerTarget target = GetServerTarget();
        if (!target.hostName.empty())
            SetServerTarget(target.hostName, target.webPort);
    }

    LinkedDeviceList devices;
    for (uint32_t attempt = 0;; ++attempt) {
        if (GiveUp(stop))
            return 1;
        // Each attempt starts as failed (100). Only a parsed login reply with a session id leaves
        // 30, and a failure with HTTP status 202 gives 102.
        app->w_LoginResult = 100;
        // Clearing the old id first means a failed attempt leaves no session id behind.
        ClearSessionID();
        BYTE reply[kLoginReplySize] = {};
        CCGIRequest login(CGI_LOGIN);
        login.AddParameter("Username", app->CSettingINI.m_strUserName.Get());
        login.AddParameter("Password", app->CSettingINI.m_strUserPassword);
        if (!login.IsValid()) {
            // Credentials that cannot go on the wire: tell the operator, keep retrying
            // (the settings may change).
            if (attempt == 0)
                platform::PostMessage(app->h_MainDialogHandle.load(), WM_POSTSHOWMESSAGE,
                                      kUnsafeCredentialsMessage, 0);
        } else {
            ServerTarget target = GetServerTarget();
            // After a failed login to a host name, the name read at the start of this attempt is
            // written back with the port that is current now.
            const bool hostName = !netaddr::IsDotted(target.serverName);
            CommandStatus_Struct status;
            DWORD length = sizeof reply;
            if (!QuiloSendCommand(CGI_LOGIN, login.GetBuffer(), login.GetLength(), nullptr, 0, &status,
                                  sizeof status, reply, &length, 20, 20, 0)) {
                app->w_LoginResult = status.dwHttpStatus == 202 ? 102 : 100;
                WriteTraceLog(IsReplyCut(status) ? "login failed: the reply ended early" : "login failed");
                if (hostName)
                    SetServerTarget(target.serverName, GetServerTarget().webPort);
            } else {
                WriteTraceLog("login success");
                app->w_LoginResult = 30;
                app->w_UserLevel = 30;
                LoginReply parsed = ParseLoginReply(ReplyText(reply, length));
                StoreLoginReply(parsed);
                if (!parsed.sessionId)
                    app->w_LoginResult = 100;
            }
        }
        if (GiveUp(stop))
            return 1;

        const WORD result = app->w_LoginResult.load();
        if (result == 30 || result == 20 || result == 10 || result == 0) {
            const std::string productId = app->str_ProductID.Get();
            app->CSettingINI.m_bSelectedChannel =
                ClampSelectedChannel(productId, app->CSettingINI.m_bSelectedChannel);
            if (IsModelK87RFamily() && CompareVersion(app->str_FWVersion.Get(), "1035") != 1) {
                // For the K87R family, when CompareVersion of the firmware against "1035" is not
                // 1, the INF section is read and the feature mask updated; a failed read keeps the
                // old mask.
                if (GetSysCfg(SYSCFG_OPT_INF, app->m_SysCfgINF.bytes, sizeof app->m_SysCfgINF.bytes))
                    app->dw_FeatureMask = InfFeatureMask(app->m_SysCfgINF);
            }
            CCGIRequest info(CGI_GETDEVICEINFO);
            // Building the request decides the frame-header format, and the pipeline is told
            // before the command is sent, even if the command then fails.
            const bool newHeader = BuildDeviceInfoRequest(info, true);
            if (auto f = GetLoginThreadTable().setNewFrameHeader)
                f(newHeader ? TRUE : FALSE);
            // The login reply buffer is reused, so it is zeroed first.
            std::memset(reply, 0, sizeof reply);
            WriteTraceLog("start to send get device info command");
            DWORD length = sizeof reply;
            CommandStatus_Struct status;
            if (!info.IsValid() ||
                !QuiloSendCommand(CGI_GETDEVICEINFO, info.GetBuffer(), info.GetLength(), nullptr, 0, &status,
                                  sizeof status, reply, &length, 20, 20, 0)) {
                // A part of the device information is no device information: try again.
                WriteTraceLog(IsReplyCut(status) ? "Command failed: the reply ended early"
                                                 : "Command failed");
            } else {
                WriteTraceLog("Command success");
                std::string_view text = ReplyText(reply, length);
                // An empty reply falls through to the pauses and is retried.
                if (!text.empty()) {
                    DeviceInfoReply parsed =
                        ParseDeviceInfoReply(text, DeviceInfoMode::LoginThread, CurrentDeviceInfoContext());
                    StoreDeviceInfoReply(parsed);
                    devices = std::move(parsed.devices);
                    break; // logged in
                }
            }
        } else if (result == 102) {
            PostStatus(LOGINSTATUS_TOO_MANY_USERS);
            if (platform::SleepOrStop(&stop, g_ReLoginTiming.refusedPauseMs))
                return 1;
        }

        // Retry after the pauses; each also ends at the stop event.
        if (platform::SleepOrStop(&stop, g_ReLoginTiming.failedPauseMs))
            return 1;
        PostStatus(LOGINSTATUS_FAILED);
        if (platform::SleepOrStop(&stop, ReLoginBackoffMs(attempt, g_ReLoginTiming.backoffUnitMs,
                                                          g_ReLoginTiming.backoffCapMs)))
            return 1;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
        // The seconds since the thread started go in wParam of the elapsed status.
        PostStatus(LOGINSTATUS_ELAPSED, uintptr_t(elapsed.count()));
        PostStatus(LOGINSTATUS_RETRY);
        if (platform::SleepOrStop(&stop, g_ReLoginTiming.retryPauseMs))
            return 1;
        PostStatus(LOGINSTATUS_START);
    }

    // Logged in.
    devices.makeCurrentKind = kDeviceKindDisplay;
    devices.makeCurrentIndex = CurrentDisplayIndex(
        app->str_ProductID.Get(), app->CSettingINI.m_bSelectedChannel, app->b_MultiChannel.load() != 0);
    // The main-window pointer is read again after the loop instead of reusing the one read at the
    // start.
    main = app->lp_MainDialog.load();
    if (main)
        main->ApplyLinkedDevices(devices);
    PostStatus(LOGINSTATUS_LOGGED_IN);
    if (main) {
        main->ChangeItemPositionForDeviceModified();
        main->RepositionControls();
        main->InvalidateWindow();
    }
    RequestSessionRebuild(5000);
    // When a manual recording resumed, the tool button of group 0x20 is set to image 1.
    if (auto resume = GetLoginThreadTable().resumeUserRecord; resume && resume() && main)
        main->SetToolButtonState(0x20, 1);
    // A stop or shutdown during this pause ends the thread without setting the start events.
    if (platform::SleepOrStop(&stop, g_ReLoginTiming.startPauseMs) || app->f_ShuttingDown.load())
        return 1;
    WriteTraceLog("Send start event");
    // The timer event lets Connection_Thread begin counting; the get-image event is set after it.
    SetEvent(app->h_StartConnectionTimerEvent);
    SetEvent(app->h_StartToGetJpegImageEvent);
    return 0;
}
