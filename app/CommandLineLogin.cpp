/*
 * Logs in from the command line without a window. The device is taken from the first argument or
 * found by a UDP broadcast search, and then one login command is sent with the given credentials.
 * A reply is accepted only when it carries a session id and, if it names a product, that product
 * is one of a fixed list. The reply is then stored and w_LoginResult is set to 30, the same value
 * the window login sets.
 */
#include <span>

#include "app/CLumarcApp.h"
#include "core/net/CBlockingSocket.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/LoginReply.h"
#include "core/session/SessionGlobals.h"
#include "platform/MessageBox.h"
#include "services/discovery/SearchPacket.h"

namespace {

constexpr const char* kFallbackAddress = "192.168.1.10";

// Close may throw; the exception is swallowed so that Cleanup always runs.
void CloseQuietly(CBlockingSocket& s) {
    try {
        s.Close();
    } catch (const CBlockingSocketException&) {
    }
    s.Cleanup();
}

// Broadcasts a search and takes the first answer's address and port; FALSE
// when the socket cannot be set up or the send fails.
BOOL SearchDevice(std::string& server, WORD& port) {
    const std::string local = g_strLocalIPAddress.Get();
    const auto packet = SerializeSearchPacket(BuildSearchRequest(local));
    CBlockingSocket send;
    try {
        send.Create(SOCK_DGRAM);
        send.SetSockOpt();
        // The socket is bound to the local address found at start-up on a fixed port; answers are
        // read on a different port below.
        send.Bind(CSocketAddress(local.c_str(), 3333));
    } catch (const CBlockingSocketException&) {
        CloseQuietly(send);
        return FALSE;
    }
    try {
        send.m_sockAddr = CSocketAddress("255.255.255.255", 7777);
        send.Sendto(reinterpret_cast<const char*>(packet.data()), int(packet.size()));
    } catch (const CBlockingSocketException&) {
        CloseQuietly(send);
        platform::ShowMessageText("SendBroadCast is wrong");
        return FALSE;
    }
    CloseQuietly(send);

    // The fallback address stays when no answer arrives, a receive fails or the answer cannot be
    // parsed, and the search still returns TRUE in those cases.
    server = kFallbackAddress;
    CBlockingSocket receive;
    try {
        receive.Create(SOCK_DGRAM);
        receive.Bind(CSocketAddress(local.c_str(), 3332));
        BYTE answer[SEARCH_PACKET_SIZE] = {};
        CSocketAddress from;
        // At most one datagram is read, with the wait passed as 7; a short or foreign answer only
        // keeps the fallback.
        const int received = receive.ReceiveDatagram(reinterpret_cast<char*>(answer), sizeof answer, from, 7);
        if (received > 0) {
            if (const auto parsed = ParseSearchPacket(std::span<const BYTE>(answer, size_t(received)))) {
                server = AddressText(parsed->bIPAddress);
                port = parsed->wWebPort;
            }
        }
    } catch (const CBlockingSocketException&) {
    }
    CloseQuietly(receive);
    return TRUE;
}

bool IsAcceptedModel(const std::string& id) {
    for (const char* m : {"K87R", "K32R", "K85R", "K83R", "K77S", "K75S", "K73S"})
        if (id == m)
            return true;
    return false;
}

} // namespace

BOOL CLumarcApp::CommandLineLogin(const std::vector<std::string>& arguments, const std::string& userName,
                                  const std::string& password) {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    std::string server;
    WORD port = 80;
    // An empty first argument counts as none and starts the search.
    if (!arguments.empty() && !arguments[0].empty()) {
        server = arguments[0];
    } else if (!SearchDevice(server, port)) {
        return FALSE;
    }
    // The login goes to the device's web port 80, as the search's answer is
    // not the port the device serves its commands on.
    port = 80;
    // A second argument, read through ReplyNumber, replaces the port.
    if (arguments.size() > 1)
        port = WORD(ReplyNumber(arguments[1]));
    // The target is set before the command goes out. The credentials are kept in the settings even
    // when the login then fails.
    SetServerTarget(server, port);
    app->CSettingINI.m_strUserName = userName;
    app->CSettingINI.m_strUserPassword = password;

    CCGIRequest login(CGI_LOGIN);
    login.AddParameter("Username", userName);
    login.AddParameter("Password", password);
    if (!login.IsValid())
        return FALSE;
    BYTE reply[2048] = {};
    DWORD length = sizeof reply;
    if (!QuiloSendCommand(CGI_LOGIN, login.GetBuffer(), login.GetLength(), nullptr, 0, nullptr, 0, reply,
                          &length, 15, 15, 0) ||
        length == 0)
        return FALSE;
    // A reply without a session id is a failed login; a reply without a product id is still
    // accepted.
    LoginReply parsed = ParseLoginReply(ReplyText(reply, length));
    if (!parsed.sessionId)
        return FALSE;
    if (parsed.productId && !IsAcceptedModel(*parsed.productId))
        return FALSE;
    StoreLoginReply(parsed);
    app->w_LoginResult = 30;
    return TRUE;
}
