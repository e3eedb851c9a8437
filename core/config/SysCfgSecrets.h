// The passwords the configuration sections carry (accounts, mail, FTP, DDNS,
// PPPoE), zeroed when a session ends so they do not outlive it in memory.
#pragma once

#include <cstring>

#include "core/config/SysCfgRecords.h"

inline void ClearSectionSecrets(SYSCFG_SECURE& secure, SYSCFG_SMTP& smtp, SYSCFG_FTP& ftp,
                                SYSCFG_PPPOE16& pppoeOld, SYSCFG_PPPOE32& pppoe) {
    std::memset(secure.szPassword, 0, sizeof secure.szPassword);
    std::memset(smtp.szVerifyPassword, 0, sizeof smtp.szVerifyPassword);
    std::memset(smtp.szDDNSPassword, 0, sizeof smtp.szDDNSPassword);
    std::memset(ftp.szFTPPassword, 0, sizeof ftp.szFTPPassword);
    std::memset(pppoeOld.szPPPoEPassword, 0, sizeof pppoeOld.szPPPoEPassword);
    std::memset(pppoe.szPPPoEPassword, 0, sizeof pppoe.szPPPoEPassword);
}

#include <algorithm>
#include <mutex>

#include "core/session/App_Struct.h"

// The system object's section passwords and the account list's passwords.
inline void ClearConfigSecrets(App_Struct& app) {
    std::lock_guard<std::mutex> lock(app.m_SysCfgLock);
    ClearSectionSecrets(app.m_SysCfgSECURE, app.m_SysCfgSMTP, app.m_SysCfgFTP, app.m_SysCfgPPPOEOld,
                        app.m_SysCfgPPPOE);
    for (Account_Struct& account : app.m_AccountList) {
        std::fill(account.strPassword.begin(), account.strPassword.end(), '\0');
        account.strPassword.clear();
    }
}
