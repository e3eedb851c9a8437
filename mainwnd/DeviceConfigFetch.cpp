/*
 * Reads the device's configuration sections into App_Struct through GetSysCfg, choosing the reads
 * by product family and firmware version. Firmware that is not older than the family's threshold
 * gets a single "ALL" read, after which the title is taken from SYSTEM. Older firmware gets eleven
 * section reads in a fixed order, each into its own record. The PPPoE record layout and the eighth
 * and ninth sections depend on family and firmware. Records shared with other threads are touched
 * under m_SysCfgLock.
 */
#include "mainwnd/DeviceConfigFetch.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/config/SysCfg.h"
#include "core/config/SysCfgFieldText.h"
#include "core/config/SysCfgSections.h"
#include "core/config/TextHelpers.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"

namespace {

// The firmware is older than threshold; a version text that is not four
// characters long never counts as older.
bool OlderThan(const char* threshold, const std::string& firmware) {
    return CompareVersion(threshold, firmware) == 2;
}

// One read: the section option and the record buffer and size it fills.
struct SectionRead {
    BYTE option;
    void* record;
    DWORD size;
};

// The size comes from the record's own bytes array, so each read fills exactly its record.
template <class R> SectionRead Read(BYTE option, R& record) {
    return {option, record.bytes, DWORD(sizeof record.bytes)};
}

} // namespace

void TakeDeviceTitle(App_Struct& app) {
    const std::string productId = app.str_ProductID.Get();
    // Only the K87R family and K32R take a title; other products keep the current one.
    if (!IsModelK87RFamily(productId) && !IsModelK32R(productId))
        return;
    std::string title;
    {
        // The lock is held only while the text is copied; the shared title is assigned after it is
        // released.
        std::lock_guard<std::mutex> lock(app.m_SysCfgLock);
        const SYSCFG_SYSTEM& system = app.m_SysCfgSYSTEM;
        title = FieldText(system.szTitle, sizeof system.szTitle);
    }
    app.str_DeviceTitle = title;
}

BOOL FetchDeviceConfigSections(App_Struct& app) {
    const std::string productId = app.str_ProductID.Get();
    const std::string firmware = app.str_FWVersion.Get();
    // Server families use thresholds "0003" and "1007"; others use "1024" and "1052".
    const bool server = IsModelK32R(productId) || IsModelK40T(productId) || IsModelK77SFamily(productId);
    if (!OlderThan(server ? "0003" : "1024", firmware)) {
        // "ALL" holds SYSTEM: the main window's title follows what was read.
        if (!GetSysCfg(SYSCFG_OPT_ALL, nullptr, 0))
            return FALSE;
        TakeDeviceTitle(app);
        return TRUE;
    }

    {
        // ONLINE is cleared before the reads, so a failed read leaves zeros in it rather than
        // earlier contents.
        std::lock_guard<std::mutex> lock(app.m_SysCfgLock);
        std::memset(app.m_SysCfgONLINE.bytes, 0, sizeof app.m_SysCfgONLINE.bytes);
    }
    const bool oldPppoe = OlderThan(server ? "1007" : "1052", firmware);
    const SectionRead pppoe =
        oldPppoe ? Read(SYSCFG_OPT_PPPOE, app.m_SysCfgPPPOEOld) : Read(SYSCFG_OPT_PPPOE, app.m_SysCfgPPPOE);
    const SectionRead eighth =
        server ? Read(SYSCFG_OPT_PERI, app.m_SysCfgPERI) : Read(SYSCFG_OPT_DVRLIVE, app.m_SysCfgDVRLIVE);
    const SectionRead ninth =
        server ? Read(SYSCFG_OPT_SNTP, app.m_SysCfgSNTP) : Read(SYSCFG_OPT_DVRREC, app.m_SysCfgDVRREC);
    const SectionRead reads[] = {
        Read(SYSCFG_OPT_IP, app.m_SysCfgIP),
        Read(SYSCFG_OPT_ONLINE, app.m_SysCfgONLINE),
        Read(SYSCFG_OPT_ALARM, app.m_SysCfgALARM),
        Read(SYSCFG_OPT_SECURE, app.m_SysCfgSECURE),
        Read(SYSCFG_OPT_SMTP, app.m_SysCfgSMTP),
        Read(SYSCFG_OPT_FTP, app.m_SysCfgFTP),
        Read(SYSCFG_OPT_RS485, app.m_SysCfgRS485),
        eighth,
        ninth,
        pppoe,
        Read(SYSCFG_OPT_DNS, app.m_SysCfgDNS),
    };
    // Stops at the first failed read: sections already read stay filled and later ones keep their
    // earlier contents.
    for (const SectionRead& r : reads)
        if (!GetSysCfg(r.option, r.record, r.size))
            return FALSE;
    return TRUE;
}
