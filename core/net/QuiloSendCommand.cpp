/*
 * Carries out one HTTP command exchange with the device over a new TCP connection.
 * QuiloSendCommandEx checks the URL and builds the header plus any body within 4096 bytes. It then
 * picks the address, resolving a name and, for login, recording the resolved address. It connects,
 * sends, reads the reply header in bounded receives, and accepts only status 200, copying any body
 * into the caller's buffer. The other two entry points wrap it, one passing no sent flag and one
 * mapping the result to a WriteOutcome. The socket's Shutdown is handed to a WakeCallGuard.
 */
#include "core/net/QuiloSendCommand.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

#include "core/net/CBlockingSocket.h"
#include "core/net/DeviceAddress.h"
#include "core/net/HttpExchange.h"
#include "core/session/App_Struct.h"
#include "core/session/CoreThread.h"
#include "core/session/MainWindowInterface.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemModel.h"

namespace {

// A space or line break inside the URL would split the request line "GET url HTTP/1.1", and "#"
// would cut the path, so both are refused.
bool IsSafeURL(const char* url) {
    if (!url || !*url)
        return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p; ++p)
        if (*p <= 0x20 || *p == 0x7F || *p == '#')
            return false;
    return true;
}

// The address to connect to; for the login command a typed host name is kept
// and its resolved address becomes the server address.
bool ChooseAddress(BYTE commandId, CSocketAddress& address) {
    ServerTarget target = GetServerTarget();
    if (target.serverName.empty())
        return false;
    if (netaddr::IsDotted(target.serverName)) {
        address = CSocketAddress(target.serverName.c_str(), target.webPort);
        return true;
    }
    // A name that does not resolve throws; QuiloSendCommandEx catches that and returns FALSE.
    address = CBlockingSocket::GetHostByName(target.serverName.c_str(), target.webPort);
    // Only command 0 records the name. SetServerHostName keeps the typed name, and then, under the
    // record's lock, the settings record's server name becomes the resolved address as dotted
    // text.
    if (commandId == 0 && g_lpApp) {
        if (!SetServerHostName(target.serverName))
            return false;
        std::lock_guard<std::mutex> lock(g_lpApp->CSettingINI.ServerLock());
        g_lpApp->CSettingINI.m_strServerName = netaddr::Format(address.GetIPAddress());
    }
    return true;
}

// Closes the socket on every exit from the inner scope. A Close failure is swallowed and Cleanup
// still runs.
struct SocketCloser {
    CBlockingSocket& sock;
    ~SocketCloser() {
        try {
            sock.Close();
        } catch (const CBlockingSocketException&) {
        }
        sock.Cleanup();
    }
};

// The outcome of an exchange by QuiloSendCommandEx's result, its lpfRequestSent and its status record.
WriteOutcome OutcomeOf(BOOL ok, BOOL sent, const CommandStatus_Struct& status) {
    // Example: a 403 reply gives Refused; a time-out after sending gives Unconfirmed; a failed
    // connect gives NotSent.
    if (ok)
        return WriteOutcome::Taken;
    if (status.dwHttpStatus != 0)
        return WriteOutcome::Refused;
    return sent ? WriteOutcome::Unconfirmed : WriteOutcome::NotSent;
}

} // namespace

BOOL QuiloSendCommand(BYTE bCommandID, const char* lpszURL, DWORD dwURLLength, const BYTE* lpSendBuffer,
                      DWORD dwSendLength, CommandStatus_Struct* lpStatus, DWORD dwStatusSize,
                      BYTE* lpReceiveBuffer, DWORD* lpdwReceiveLength, WORD wSendTimeout,
                      WORD wReceiveTimeout, WORD fShowTimeoutMessage) {
    return QuiloSendCommandEx(bCommandID, lpszURL, dwURLLength, lpSendBuffer, dwSendLength, lpStatus,
                              dwStatusSize, lpReceiveBuffer, lpdwReceiveLength, wSendTimeout, wReceiveTimeout,
                              fShowTimeoutMessage, nullptr);
}

WriteOutcome QuiloSendWriteCommand(BYTE bCommandID, const char* lpszURL, DWORD dwURLLength,
                                   const BYTE* lpSendBuffer, DWORD dwSendLength) {
    CommandStatus_Struct status;
    BOOL sent = FALSE;
    // Uses 15 s for both the send and receive time-outs and shows no message. With no receive
    // buffer, any reply body is left unread.
    const BOOL ok = QuiloSendCommandEx(bCommandID, lpszURL, dwURLLength, lpSendBuffer, dwSendLength, &status,
                                       sizeof status, nullptr, nullptr, 15, 15, 0, &sent);
    return OutcomeOf(ok, sent, status);
}

BOOL QuiloSendCommandEx(BYTE bCommandID, const char* lpszURL, DWORD /*dwURLLength*/, const BYTE* lpSendBuffer,
                        DWORD dwSendLength, CommandStatus_Struct* lpStatus, DWORD /*dwStatusSize*/,
                        BYTE* lpReceiveBuffer, DWORD* lpdwReceiveLength, WORD wSendTimeout,
                        WORD wReceiveTimeout, WORD fShowTimeoutMessage, BOOL* lpfRequestSent) {
    // Outputs are cleared first, so every early FALSE leaves them zero. The receive length is the
    // buffer's capacity on entry.
    if (lpfRequestSent)
        *lpfRequestSent = FALSE;
    if (lpStatus) {
        lpStatus->dwReplyFlags = 0;
        lpStatus->dwHttpStatus = 0;
    }
    const DWORD capacity = lpdwReceiveLength ? *lpdwReceiveLength : 0;
    if (lpdwReceiveLength)
        *lpdwReceiveLength = 0;
    if (!IsSafeURL(lpszURL))
        return FALSE;
    const bool withBody = lpSendBuffer != nullptr && dwSendLength > 0;
    std::string request = BuildCommandHeader(lpszURL, withBody, dwSendLength, g_strLocalIPAddress.Get());
    if (withBody) {
        // Header plus body must fit 4096 bytes. Example: a 300-byte header allows a body of at
        // most 3796 bytes.
        if (request.size() + dwSendLength > kHttpBufferSize)
            return FALSE; // does not fit the request buffer
        request.append(reinterpret_cast<const char*>(lpSendBuffer), dwSendLength);
    } else if (request.size() > kHttpBufferSize) {
        return FALSE;
    }
    // A stop request seen here ends the call before any socket exists.
    if (CoreThread::StopRequested())
        return FALSE;

    CBlockingSocket sock;
    WakeCallGuard wake([&sock] { sock.Shutdown(); });
    try {
        sock.Create(SOCK_STREAM);
        SocketCloser closer{sock};
        CSocketAddress address;
        if (!ChooseAddress(bCommandID, address))
            return FALSE;
        try {
            // Connect uses its default 20-second bound, not wSendTimeout.
            sock.Connect(address);
        } catch (const CBlockingSocketException&) {
            // Only a login with fShowTimeoutMessage equal to 1 puts the failed connect into the
            // main window's status text.
            if (fShowTimeoutMessage == 1 && bCommandID == 0 && g_lpApp)
                if (MainWindowInterface* main = g_lpApp->lp_MainDialog.load())
                    main->SetStatusText("Create connection is time out");
            return FALSE;
        }
        sock.SendAll(request.data(), int(request.size()), wSendTimeout);
        // Set only after SendAll returned, since SendAll throws on failure. From here on, a FALSE
        // result may follow a command the device already received.
        if (lpfRequestSent)
            *lpfRequestSent = TRUE;
        // Command 13 returns TRUE without waiting for any reply.
        if (bCommandID == 13)
            return TRUE;

        // The reply header, in at most 30 receives, within the 4096-byte buffer.
        char reply[kHttpBufferSize];
        size_t got = 0;
        std::optional<size_t> headerEnd;
        for (int reads = 0; reads < kHttpHeaderReads && !headerEnd; ++reads) {
            // Each receive takes at most 1460 bytes and never runs past the buffer. Example: after
            // 2920 bytes the room is 1176; after 4096 it is 0 and the call fails.
            size_t room = std::min(kHttpReceiveChunk, sizeof reply - got);
            if (room == 0)
                return FALSE; // the header does not end within the buffer
            int n = sock.Receive(reply + got, int(room), wReceiveTimeout);
            if (n <= 0)
                return FALSE;
            got += size_t(n);
            // The whole received text is searched again each time, so a blank line split across
            // two receives is still found.
            headerEnd = FindHeaderEnd(std::string_view(reply, got));
        }
        if (!headerEnd)
            return FALSE;
        const std::string_view header(reply, *headerEnd);
        std::optional<DWORD> status = ParseHttpStatus(header);
        // Any status but 200 fails. The number is passed back only when it parsed, which is what
        // OutcomeOf tells apart as Refused.
        if (!status || *status != 200) {
            if (lpStatus && status)
                lpStatus->dwHttpStatus = *status;
            return FALSE;
        }
        std::optional<DWORD> bodyLength = ParseContentLength(header);
        // An unreadable Content-Length fails the call even after status 200.
        if (!bodyLength)
            return FALSE;
        // Reached only after a 200 reply with a readable length, before any body is copied.
        ApplyPendingServerChange();
        if (*bodyLength == 0)
            return TRUE;
        if (!lpReceiveBuffer || !lpdwReceiveLength)
            return TRUE; // the caller wants no body
        // The whole announced body must fit the capacity the caller passed in.
        if (*bodyLength > capacity)
            return FALSE; // the body would not fit the caller's buffer
        // Body bytes that came with the header are copied first, never more than the announced
        // length.
        DWORD count = DWORD(std::min<size_t>(got - *headerEnd, *bodyLength));
        std::memcpy(lpReceiveBuffer, reply + *headerEnd, count);
        *lpdwReceiveLength = count;
        while (count < *bodyLength) {
            // Each receive asks only for the bytes still missing, so reading stops exactly at the
            // body length.
            int n = sock.Receive(reinterpret_cast<char*>(lpReceiveBuffer) + count, int(*bodyLength - count),
                                 wReceiveTimeout);
            if (n <= 0) {
                // Cut off: the caller keeps what came, but never as a whole reply.
                if (lpStatus)
                    lpStatus->dwReplyFlags |= COMMAND_REPLY_CUT;
                return FALSE;
            }
            count += DWORD(n);
            *lpdwReceiveLength = count;
        }
        return TRUE;
    } catch (const CBlockingSocketException&) {
        // Create, SendAll and GetHostByName failures end here. Receive never throws; it reports -1
        // instead.
        return FALSE;
    }
}
