/*
 * Keeps the session id in a fixed 64-byte, zero-ended buffer under its own mutex. The server
 * fields of the settings record are read and written under that record's ServerLock.
 * ApplyPendingServerChange moves the pending address and port into the record. Without the system
 * object, the server calls do nothing or return an empty target or FALSE.
 */
#include "core/session/SessionGlobals.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/session/App_Struct.h"

namespace {
std::mutex g_sessionLock;
char g_szSessionID[kSessionIdSize] = {};
} // namespace

SharedString g_strLocalIPAddress;
std::atomic<WORD> g_wNewWebPort{0};
std::atomic<BOOL> g_fNewWebPort{FALSE};
SharedString g_strNewServerName;
std::atomic<BOOL> g_fNewServerName{FALSE};

std::string GetSessionID() {
    std::lock_guard<std::mutex> lock(g_sessionLock);
    // strnlen stops at the first zero or after 63 bytes, so the final zero byte is never counted.
    return std::string(g_szSessionID, strnlen(g_szSessionID, kSessionIdSize - 1));
}

void SetSessionID(std::string_view id) {
    std::lock_guard<std::mutex> lock(g_sessionLock);
    std::memset(g_szSessionID, 0, kSessionIdSize);
    // A 70-character id keeps its first 63 characters; the buffer was zeroed first, so the rest
    // and the last byte stay 0.
    size_t n = std::min(id.size(), kSessionIdSize - 1);
    std::memcpy(g_szSessionID, id.data(), n);
}

void ClearSessionID() {
    std::lock_guard<std::mutex> lock(g_sessionLock);
    std::memset(g_szSessionID, 0, kSessionIdSize);
}

ServerTarget GetServerTarget() {
    ServerTarget t;
    if (!g_lpApp)
        return t;
    std::lock_guard<std::mutex> lock(g_lpApp->CSettingINI.ServerLock());
    const CSettingRecord& s = g_lpApp->CSettingINI;
    t.serverName = s.m_strServerName;
    t.webPort = s.m_wWebPort;
    t.hostName = s.m_szHostName;
    return t;
}

void SetServerTarget(const std::string& serverName, WORD webPort) {
    if (!g_lpApp)
        return;
    std::lock_guard<std::mutex> lock(g_lpApp->CSettingINI.ServerLock());
    g_lpApp->CSettingINI.m_strServerName = serverName;
    g_lpApp->CSettingINI.m_wWebPort = webPort;
}

BOOL SetServerHostName(const std::string& hostName) {
    if (!g_lpApp)
        return FALSE;
    CSettingRecord& s = g_lpApp->CSettingINI;
    // The length check runs before the lock. A 256-character name returns FALSE and keeps the old
    // name.
    if (hostName.size() > kMaxHostNameLength)
        return FALSE;
    std::lock_guard<std::mutex> lock(g_lpApp->CSettingINI.ServerLock());
    s.m_szHostName = hostName;
    return TRUE;
}

void ApplyPendingServerChange() {
    if (!g_lpApp)
        return;
    std::lock_guard<std::mutex> lock(g_lpApp->CSettingINI.ServerLock());
    // exchange reads and clears each flag in one step, so a pending change is applied once. The
    // port goes first, under the same lock GetServerTarget takes.
    if (g_fNewWebPort.exchange(FALSE))
        g_lpApp->CSettingINI.m_wWebPort = g_wNewWebPort.load();
    if (g_fNewServerName.exchange(FALSE))
        g_lpApp->CSettingINI.m_strServerName = g_strNewServerName.Get();
}
