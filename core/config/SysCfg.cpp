/*
 * Fetches and writes the device's configuration sections through CGI requests. Each request
 * carries the section's name and the session cookie and is sent with QuiloSendCommand or
 * QuiloSendWriteCommand. A single section is size-checked and then copied into the caller's
 * record. An "ALL" reply is split by the model's layout into the system object's records, found
 * through RecordOf. Each copy into a record happens under the system object's m_SysCfgLock, but no
 * lock is held during a network exchange.
 */
#include "core/config/SysCfg.h"

#include <cstring>
#include <mutex>

#include "core/config/SysCfgSections.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemModel.h"

namespace {

// The model family picks both the "ALL" layout and the firmware version that PPPOE is compared
// against.
bool IsServerFamily() {
    return IsModelK32R() || IsModelK77SFamily() || IsModelK40T();
}

// The record of the system object that an option lands in (PPPOE by firmware).
BYTE* RecordOf(App_Struct* app, BYTE option, bool server) {
    switch (option) {
    case SYSCFG_OPT_INF:
        return app->m_SysCfgINF.bytes;
    case SYSCFG_OPT_IP:
        return app->m_SysCfgIP.bytes;
    case SYSCFG_OPT_SECURE:
        return app->m_SysCfgSECURE.bytes;
    case SYSCFG_OPT_DNS:
        return app->m_SysCfgDNS.bytes;
    case SYSCFG_OPT_SMTP:
        return app->m_SysCfgSMTP.bytes;
    case SYSCFG_OPT_FTP:
        return app->m_SysCfgFTP.bytes;
    case SYSCFG_OPT_PPPOE: {
        // Which PPPOE record is filled depends on CompareVersion returning 1 for the firmware
        // version against "1007" on server models or "1052" on others.
        const bool older = CompareVersion(app->str_FWVersion.Get(), server ? "1007" : "1052") == 1;
        return older ? app->m_SysCfgPPPOEOld.bytes : app->m_SysCfgPPPOE.bytes;
    }
    case SYSCFG_OPT_SYSTEM:
        return app->m_SysCfgSYSTEM.bytes;
    case SYSCFG_OPT_SNTP:
        return app->m_SysCfgSNTP.bytes;
    case SYSCFG_OPT_IMG:
        return app->m_SysCfgIMG.bytes;
    case SYSCFG_OPT_RS485:
        return app->m_SysCfgRS485.bytes;
    case SYSCFG_OPT_ALARM:
        return app->m_SysCfgALARM.bytes;
    case SYSCFG_OPT_ONLINE:
        return app->m_SysCfgONLINE.bytes;
    case SYSCFG_OPT_DVRLIVE:
        return app->m_SysCfgDVRLIVE.bytes;
    case SYSCFG_OPT_DVROSD:
        return app->m_SysCfgDVROSD.bytes;
    case SYSCFG_OPT_DVRREC:
        return app->m_SysCfgDVRREC.bytes;
    case SYSCFG_OPT_PERI:
        return app->m_SysCfgPERI.bytes;
    default:
        return nullptr;
    }
}

} // namespace

BOOL StoreAllSections(std::span<const BYTE> reply) {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    // Decided once, so the layout, its size and each RecordOf call all follow the same family.
    const bool server = IsServerFamily();
    const BYTE* layout = server ? kAllLayoutServer : kAllLayoutDvr;
    const size_t count = server ? sizeof kAllLayoutServer : sizeof kAllLayoutDvr;
    const DWORD fixed = LayoutSize(layout, count);
    // A reply shorter than the fixed sections is refused before the lock is taken or any record is
    // touched.
    if (reply.size() < fixed)
        return FALSE;
    // Held across every copy, so readers under the same lock never see a mix of old and new
    // sections.
    std::lock_guard<std::mutex> lock(app->m_SysCfgLock);
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        const DWORD size = g_SysCfgSections[layout[i]].dwSize;
        std::memcpy(RecordOf(app, layout[i], server), reply.data() + offset, size);
        offset += size;
    }
    // ONLINE is cleared first: when nothing follows the fixed sections, or more follows than the
    // record can hold, it ends up all zeros.
    std::memset(app->m_SysCfgONLINE.bytes, 0, sizeof app->m_SysCfgONLINE.bytes);
    const size_t rest = reply.size() - fixed;
    if (rest > 0 && rest <= sizeof app->m_SysCfgONLINE.bytes)
        std::memcpy(app->m_SysCfgONLINE.bytes, reply.data() + fixed, rest);
    return TRUE;
}

BOOL GetSysCfg(BYTE bOption, void* lpRecord, DWORD dwSize) {
    // The option indexes g_SysCfgSections, so it is range-checked before any lookup.
    if (bOption >= kSysCfgSectionCount || !g_lpApp)
        return FALSE;
    const bool all = bOption == SYSCFG_OPT_ALL;
    if (!all && (!lpRecord || dwSize == 0))
        return FALSE;
    CCGIRequest request(CGI_GETSYSCFG);
    request.AddParameter("Option", g_SysCfgSections[bOption].lpszName);
    // The size is sent even for "ALL", where it is whatever the caller passed.
    request.AddParameter("Size", int(dwSize));
    request.AddSessionCookie(GetSessionID());
    if (!request.IsValid())
        return FALSE;
    BYTE reply[kSysCfgReplyBufferSize];
    DWORD length = sizeof reply;
    if (!QuiloSendCommand(CGI_GETSYSCFG, request.GetBuffer(), request.GetLength(), nullptr, 0, nullptr, 0,
                          reply, &length, 45, 45, 0))
        return FALSE;
    if (all)
        return StoreAllSections(std::span<const BYTE>(reply, length));
    // ONLINE may come back shorter than dwSize; every other section must match it exactly.
    if (bOption == SYSCFG_OPT_ONLINE) {
        if (length > dwSize)
            return FALSE;
    } else if (length != dwSize) {
        return FALSE; // a cut-off or over-long section leaves the record as it was
    }
    // The lock covers only the copy; the exchange above ran without it.
    std::lock_guard<std::mutex> lock(g_lpApp->m_SysCfgLock);
    std::memcpy(lpRecord, reply, length);
    return TRUE;
}

BOOL SetSysCfg(BYTE bOption, const void* lpRecord, DWORD dwLength, BOOL fRefresh) {
    // Only Taken counts as success; NotSent and any other outcome both give FALSE.
    return SetSysCfgOutcome(bOption, lpRecord, dwLength, fRefresh) == WriteOutcome::Taken;
}

WriteOutcome SetSysCfgOutcome(BYTE bOption, const void* lpRecord, DWORD dwLength, BOOL fRefresh) {
    // "ALL" can only be fetched, never written; a bad argument returns NotSent without any
    // exchange.
    if (bOption >= kSysCfgSectionCount || bOption == SYSCFG_OPT_ALL || !lpRecord || dwLength == 0)
        return WriteOutcome::NotSent;
    CCGIRequest request(CGI_SETSYSCFG);
    request.AddParameter("Option", g_SysCfgSections[bOption].lpszName);
    if (bOption == SYSCFG_OPT_DNS)
        request.AddParameter("Refresh", fRefresh ? "True" : "False");
    request.AddSessionCookie(GetSessionID());
    if (!request.IsValid())
        return WriteOutcome::NotSent;
    return QuiloSendWriteCommand(CGI_SETSYSCFG, request.GetBuffer(), request.GetLength(),
                                 static_cast<const BYTE*>(lpRecord), dwLength);
}
