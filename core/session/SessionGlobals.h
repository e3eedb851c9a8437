// Process-wide session state beside the system object: the session id, this
// computer's address, and the device address/port change that the settings
// window leaves pending. Each is read and written under a lock.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "core/config/SharedString.h"
#include "platform/WinTypes.h"

constexpr size_t kSessionIdSize = 64;      // at most 63 characters and a zero
constexpr size_t kMaxHostNameLength = 255; // the typed host name

// `g_szSessionID`: the session id of the last login ("Cookie" of every command).
std::string GetSessionID();
// Stores at most 63 characters of the id.
void SetSessionID(std::string_view id);
void ClearSessionID();

// `g_strLocalIPAddress`: this computer's IPv4 address in dotted form.
extern SharedString g_strLocalIPAddress;

// Pending device address and port, applied by the command sender at the next
// status-200 reply (see ApplyPendingServerChange).
extern std::atomic<WORD> g_wNewWebPort;
extern std::atomic<BOOL> g_fNewWebPort;
extern SharedString g_strNewServerName;
extern std::atomic<BOOL> g_fNewServerName;

// Where the commands go: a copy of the device address, web port and typed host
// name of the settings record, taken under the system object's lock.
struct ServerTarget {
    std::string serverName;
    WORD webPort = 0;
    std::string hostName;
};
ServerTarget GetServerTarget();
// Sets the address and port (the typed host name is left as it is).
void SetServerTarget(const std::string& serverName, WORD webPort);
// Sets the typed host name (at most 255 characters; longer names are refused: FALSE).
BOOL SetServerHostName(const std::string& hostName);
// Applies the pending port, then the pending address, clearing each flag.
void ApplyPendingServerChange();
