// Temporary: the members of the settings record that the session core uses,
// until the settings record itself is on this branch. Removed then.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CSettingRecord {
  public:
    int m_iImageResolution = 0;
    std::string m_strUserPassword;
    std::string m_strUserName;
    std::string m_strServerName = "192.168.1.10";
    WORD m_wWebPort = 80;
    char m_szHostName[256] = {};
    BYTE m_bSelectedChannel = 0;
    WORD m_wLastConnectionMAC1 = 0;
    WORD m_wLastConnectionMAC2 = 0;
    int m_iAlarmTriggerQuality = 0;
    std::string m_strProgramFolder;
    std::string m_strTriggerWavPath;
    BOOL Load() { return TRUE; }
    BOOL Save() { return TRUE; }
};
