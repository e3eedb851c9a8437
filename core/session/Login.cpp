/*
 * Runs one login attempt on a worker thread. A login command's reply supplies the session id and
 * the device identity, then a device-information command's reply is parsed and stored. Any failure
 * posts WM_POSTLOGINRESULT with -1 and shows a message, and success posts 1. A single global Login
 * object holds the parameters, and CreateThread gives the thread its own copy of them.
 */
#include "core/session/Login.h"

#include <cstring>

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceInfoRequest.h"
#include "core/session/LoginReply.h"
#include "core/session/SessionGlobals.h"
#include "core/session/WindowMessages.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"

Login* g_lpLogin = nullptr;

namespace {
constexpr DWORD kLoginReplySize = 1024;

// Posts the -1 result first, then shows the message; its 0 becomes the thread's return value on
// every failure path.
DWORD Fail(const LoginParameters& params, unsigned messageId) {
    platform::PostMessage(params.m_pOwnerWnd, WM_POSTLOGINRESULT, 0, -1);
    platform::ShowMessageId(messageId);
    return 0;
}
} // namespace

DWORD Login_Thread(const LoginParameters& params, platform::Event& stop) {
    if (params.m_strLoginUsername.empty() || params.m_strLoginPassword.empty())
        return Fail(params, 4081);
    App_Struct* app = g_lpApp;
    if (!app)
        return Fail(params, 4040);
    const long port = ReplyNumber(params.m_strLoginPort);
    SetServerTarget(params.m_strLoginServer, WORD(port));

    CCGIRequest login(CGI_LOGIN);
    login.AddParameter("Username", params.m_strLoginUsername);
    login.AddParameter("Password", params.m_strLoginPassword);
    if (!login.IsValid())
        return Fail(params, 4081);
    BYTE reply[kLoginReplySize] = {};
    // Cleared before sending, so a failed login leaves no id from an earlier session in place.
    ClearSessionID();
    DWORD length = sizeof reply;
    CommandStatus_Struct status;
    // A reply that the status reports as cut short gets its own message; any other send failure
    // shows 4040.
    if (!QuiloSendCommand(CGI_LOGIN, login.GetBuffer(), login.GetLength(), nullptr, 0, &status, sizeof status,
                          reply, &length, 15, 15, 0))
        return Fail(params, IsReplyCut(status) ? IDS_LOGIN_REPLY_CUT : 4040);
    LoginReply parsed = ParseLoginReply(ReplyText(reply, length));
    // A missing, empty or oversized session id ends the attempt before anything is stored.
    if (!parsed.sessionId)
        return Fail(params, 4040);
    StoreLoginReply(parsed);
    // Stop is checked only here, between the two commands; a stop asked during either send takes
    // effect only after that send returns.
    if (stop.IsSet())
        return Fail(params, 4040);

    CCGIRequest info(CGI_GETDEVICEINFO);
    // Built with forLoginThread false, so CH and NEWHR are not added, and the returned flag is not
    // needed.
    BuildDeviceInfoRequest(info, false);
    std::memset(reply, 0, sizeof reply);
    length = sizeof reply;
    if (!info.IsValid())
        return Fail(params, 4040);
    if (!QuiloSendCommand(CGI_GETDEVICEINFO, info.GetBuffer(), info.GetLength(), nullptr, 0, &status,
                          sizeof status, reply, &length, 15, 15, 0))
        return Fail(params, IsReplyCut(status) ? IDS_DEVICE_INFO_CUT : 4040);
    std::string_view text = ReplyText(reply, length);
    if (text.empty())
        return Fail(params, 4040);
    // LoginObject mode reads only the lifetime, video mode, level and version keys, so no
    // linked-device list is built here.
    StoreDeviceInfoReply(ParseDeviceInfoReply(text, DeviceInfoMode::LoginObject, CurrentDeviceInfoContext()));
    platform::PostMessage(params.m_pOwnerWnd, WM_POSTLOGINRESULT, 0, 1);
    return 1;
}

Login::~Login() {
    EndThread();
}

BOOL Login::CreateThread() {
    m_lpThreadProc = Login_Thread;
    // Copies only the LoginParameters part, so the running thread keeps its own strings even if
    // the object's fields change meanwhile.
    LoginParameters params = *this;
    auto proc = m_lpThreadProc;
    return StartThread(m_hThread, m_dwThreadID, "Login_Thread",
                       [params, proc](platform::Event& stop) { return proc(params, stop); });
}

BOOL Login::EndThread() {
    ::EndThread(m_hThread, 10);
    return TRUE;
}

// Creates the global object on the first call only; later calls keep the existing object.
BOOL CreateLoginObject() {
    if (!g_lpLogin)
        g_lpLogin = new Login();
    return TRUE;
}

BOOL DeleteLoginObject() {
    delete g_lpLogin;
    g_lpLogin = nullptr;
    return TRUE;
}
