// The loaded values: the section fields the settings pages edit, copied out of
// the configuration sections when the settings window opens. Pages show them
// when their window is created; the writers compare each page's values with
// them and write only what differs. Addresses are 32-bit numbers with the
// first octet in the most significant byte.
#pragma once

#include <string>

#include "core/config/VideoSetting.h"
#include "platform/WinTypes.h"

struct SysCfgContext;
struct SysCfgRecordSet;

struct LoadedValues_Struct {
    // Network (IP, PPPOE)
    DWORD dwIPAddress = 0;
    DWORD dwGateway = 0;
    DWORD dwNetMask = 0;
    WORD wWebPort = 0;
    BYTE bIPType = 0; // 0 static, 1 PPPoE, 2 DHCP
    DWORD dwBitRate = 0;
    std::string strPPPoEUser;
    std::string strPPPoEPassword;
    // DDNS (DNS, SMTP)
    DWORD dwDNSServer = 0;
    DWORD dwDDNSOn = 0;
    DWORD dwAutoDNS = 0;
    std::string strDDNSUser;
    std::string strDDNSPassword;
    std::string strDDNSDomain;
    DWORD dwDDNSProvider = 0; // 0 custom, 1 dyndns, 2 statdns (3 the customer build's name)
    // Mail (SMTP, continuation)
    std::string strMailFrom; // the whole sender address
    std::string strSMTPServer;
    std::string strVerifyPassword;
    std::string strVerifyUser;
    BYTE bVerify = 0; // SMTP bMailVerify
    // Alarm (ALARM)
    DWORD dwAlarmDuration = 0; // duration index
    BYTE bPostIndex = 0;       // pictures per alarm - 1
    BYTE bImageResolution = 0;
    BYTE bAlarmMethod = 0;
    BYTE bAlarmVideoSource = 0;
    // Account (SECURE)
    BYTE bMaxUser = 0;
    // FTP
    std::string strFTPServer;
    std::string strFTPPassword;
    WORD wFTPPort = 0;
    std::string strFTPUser;
    std::string strFTPDirectory;
    // Server time (SNTP)
    std::string strSNTPServer;
    DWORD dwTimeZone = 0;
    BYTE bTimeMode = 0;
    BYTE bAutoSNTP = 0; // 1 when the server text is empty
    // Video setting (the video-setting record and the current picture size)
    DWORD dwVideoType = 0; // 0 JPEG, 1 MPEG4
    WORD wVideoWidth = 0;
    WORD wVideoHeight = 0;
    DWORD dwVideoQuality = 0; // 0 low, 1 middle, 2 high
    // Peripheral (PERI): list indexes of baud rate and model, and the IDs
    DWORD dwPeri1Baud = 0;
    DWORD dwPeri1Model = 0;
    DWORD dwPeri2ID = 0;
    DWORD dwPeri1ID = 0;
    DWORD dwPeri2Model = 0;
    DWORD dwPeri2Baud = 0;
    // General (SYSTEM, RS485)
    std::string strTitle;
    std::string strCH1Name;
    std::string strCH2Name;
    // Timer record (DVRREC)
    BYTE bTimerDay[7] = {};
    WORD wTimerStart[7] = {};
    WORD wTimerEnd[7] = {};

    // Overwrites every password held here and empties it.
    void ClearSecrets();
};

// Fills the loaded values from the sections. Before the mail texts are read,
// the last byte of the SMTP server, sender, verify user and verify password
// fields is set to 0 in the records themselves. The video values come from the
// video-setting record and the current picture size.
void LoadConfigValues(const SysCfgContext& ctx, SysCfgRecordSet& records, const VideoSetting_Struct& video,
                      WORD wImageWidth, WORD wImageHeight, LoadedValues_Struct& loaded);

// Alarm duration in seconds <-> duration index of the Alarm page.
DWORD AlarmDurationToIndex(const SysCfgContext& ctx, WORD seconds, DWORD unchanged);
WORD AlarmDurationFromIndex(const SysCfgContext& ctx, int index);
// Baud rate <-> baud index of the peripheral lists (2400 .. 115200, 0..6).
DWORD BaudRateToIndex(int32_t baudRate);
int32_t BaudRateFromIndex(DWORD index);
// Overwrites a text's characters before emptying it.
void WipeText(std::string& text);
