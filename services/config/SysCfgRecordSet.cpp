/*
 * Binds the system object's configuration records into one set of references and maps a section
 * option to the raw bytes and byte size of its record. Callers can then read and write any record
 * by option number without knowing its type.
 */
#include "services/config/SysCfgRecordSet.h"

#include "core/config/SysCfgSections.h"
#include "core/session/App_Struct.h"

SysCfgRecordSet RecordsOf(App_Struct& a) {
    // Members are bound by position, so this list must stay in the order of SysCfgRecordSet's
    // fields.
    return {a.m_SysCfgINF,    a.m_SysCfgIP,       a.m_SysCfgSECURE, a.m_SysCfgDNS,    a.m_SysCfgSMTP,
            a.m_SysCfgFTP,    a.m_SysCfgPPPOEOld, a.m_SysCfgPPPOE,  a.m_SysCfgSYSTEM, a.m_SysCfgSNTP,
            a.m_SysCfgIMG,    a.m_SysCfgRS485,    a.m_SysCfgALARM,  a.m_SysCfgONLINE, a.m_SysCfgDVRLIVE,
            a.m_SysCfgDVROSD, a.m_SysCfgDVRREC,   a.m_SysCfgPERI};
}

BYTE* SysCfgRecordSet::Record(BYTE option, bool newPppoe, DWORD* size) const {
    // Stores the sizeof of the record's byte array when size is given, and returns that array,
    // which points into the referenced record.
    auto out = [size](auto& record) {
        if (size)
            *size = DWORD(sizeof record.bytes);
        return record.bytes;
    };
    switch (option) {
    case SYSCFG_OPT_INF:
        return out(inf);
    case SYSCFG_OPT_IP:
        return out(ip);
    case SYSCFG_OPT_SECURE:
        return out(secure);
    case SYSCFG_OPT_DNS:
        return out(dns);
    case SYSCFG_OPT_SMTP:
        return out(smtp);
    case SYSCFG_OPT_FTP:
        return out(ftp);
    case SYSCFG_OPT_PPPOE:
        // Both PPPOE records share one option; newPppoe picks pppoe over pppoeOld.
        return newPppoe ? out(pppoe) : out(pppoeOld);
    case SYSCFG_OPT_SYSTEM:
        return out(system);
    case SYSCFG_OPT_SNTP:
        return out(sntp);
    case SYSCFG_OPT_IMG:
        return out(img);
    case SYSCFG_OPT_RS485:
        return out(rs485);
    case SYSCFG_OPT_ALARM:
        return out(alarm);
    case SYSCFG_OPT_ONLINE:
        return out(online);
    case SYSCFG_OPT_DVRLIVE:
        return out(dvrlive);
    case SYSCFG_OPT_DVROSD:
        return out(dvrosd);
    case SYSCFG_OPT_DVRREC:
        return out(dvrrec);
    case SYSCFG_OPT_PERI:
        return out(peri);
    default:
        // Size 0 and nullptr mark an option that has no record.
        if (size)
            *size = 0;
        return nullptr;
    }
}
