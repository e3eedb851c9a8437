/*
 * Tests whether the configured device answers by opening and closing one TCP connection. Also
 * keeps a version check of the Windows Sockets start. Every failure becomes FALSE, and caught
 * exceptions leave a debug trace.
 */
#include "core/net/NetworkProbes.h"

#include "core/config/CSettingRecord.h"
#include "core/config/TextHelpers.h"
#include "core/net/CBlockingSocket.h"
#include "core/net/DeviceAddress.h"
#include "core/session/App_Struct.h"
#include "platform/Trace.h"

#include <exception>

BOOL DectectSocketConnection(const CSettingRecord& settings) {
    const CSettingRecord::ServerAddress server = settings.CopyServerAddress();
    CBlockingSocket socket;
    try {
        socket.Create(SOCK_STREAM);
        // The socket already exists at this point, so the empty-name path must release it with
        // Cleanup.
        if (server.strServerName.empty()) {
            socket.Cleanup();
            return FALSE;
        }
        socket.Connect(netaddr::Resolve(server.strServerName, server.wWebPort));
        socket.Close();
        return TRUE;
    } catch (const CBlockingSocketException&) {
        platform::DebugOutput("DectectSocketConnection : the device cannot be reached\n");
    } catch (const std::exception&) {
        platform::DebugOutput("DectectSocketConnection : failed\n");
    }
    socket.Cleanup();
    return FALSE;
}

BOOL DectectSocketConnection() {
    return g_lpApp != nullptr ? DectectSocketConnection(g_lpApp->CSettingINI) : FALSE;
}

BOOL InitWindowsSockets(BYTE major, BYTE minor) {
    constexpr WORD kHighest = 0x0202; // major in the low byte, minor in the high byte
    // Major goes in the low byte. Example: 1.1 gives 0x0101 and is granted; 3.0 gives 0x0003, is
    // granted as 0x0202, and so fails.
    const WORD requested = static_cast<WORD>(major | (minor << 8));
    if (major == 0)
        return FALSE; // the start fails
    const bool aboveHighest = major > 2 || (major == 2 && minor > 2);
    const WORD granted = aboveHighest ? kHighest : requested;
    return granted == requested ? TRUE : FALSE;
}
