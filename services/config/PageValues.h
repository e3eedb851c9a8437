// What each settings page hands to its writer at APPLY: the values it edits,
// in the units of the loaded values (LoadedValues.h). A page fills its struct
// from its controls in its GetValues(); the writer compares field by field
// with the loaded values and writes only what differs. A page that was never
// shown is not asked.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

// Account (SECURE). The five accounts themselves are the system object's
// m_AccountList, which the page keeps up to date; the writer reads them there.
struct AccountPageValues {
    BOOL fAccountsChanged = FALSE;
    BYTE bMaxUser = 0;
};

// Alarm (ALARM) and the page's two local options (see SettingsLocalOptions).
struct AlarmPageValues {
    BYTE bAlarmMethod = 0;
    BYTE bImageResolution = 0;
    BYTE bPostIndex = 0; // pictures per alarm - 1
    BYTE bAlarmVideoSource = 0;
    int iDurationIndex = -1; // < 0: leave the duration alone
};

// Mail (SMTP; the sender's continuation in SNTP or SYSTEM).
struct MailPageValues {
    std::string strSender; // the whole address
    std::string strSMTPServer;
    std::string strVerifyPassword;
    std::string strVerifyUser;
    BYTE bVerify = 0; // 2 on, 0 off
    BOOL fRecipientsChanged = FALSE;
    std::vector<std::string> recipients; // stored form, list order, at most 4
};

// FTP.
struct FTPPageValues {
    std::string strServer;
    std::string strUser;
    std::string strPassword;
    std::string strDirectory;
    WORD wPort = 0;
};

// Device (RS485): the 16 bus entries.
struct DevicePageValues {
    BOOL fChanged = FALSE;
    BYTE bDeviceKind[16] = {};
    BYTE bDeviceID[16] = {};
    BYTE bProtocol[16] = {};
    int32_t iBaudRate[16] = {};
};

// Detection and DVR camera: these pages write their changes straight into the
// system object's sections and say which sections they changed.
struct DetectionPageValues {
    BOOL fDvrLiveChanged = FALSE;
    BOOL fAlarmChanged = FALSE;
};
struct CameraPageValues {
    BOOL fDvrLiveChanged = FALSE;
    BOOL fDvrRecChanged = FALSE;
};

// DDNS (DNS, SMTP).
struct DDNSPageValues {
    DWORD dwDNSServer = 0; // first octet in the most significant byte
    DWORD dwAutoDNS = 0;
    DWORD dwDDNSOn = 0;
    std::string strUser;
    std::string strPassword;
    std::string strDomain;
    DWORD dwProvider = 0; // 0 custom, 1 dyndns, 2 statdns, 3 pelliqua
};

// Peripheral (PERI): list indexes and IDs, as in the loaded values.
struct PeripheralPageValues {
    DWORD dwPeri1ID = 0;
    DWORD dwPeri2ID = 0;
    DWORD dwPeri1Model = 0;
    DWORD dwPeri2Model = 0;
    DWORD dwPeri1Baud = 0;
    DWORD dwPeri2Baud = 0;
};

// Server time (SNTP).
struct SNTPPageValues {
    BYTE bAutoSNTP = 0;
    std::string strServer;
    int iTimeZone = -1; // index 0..74; -1 leaves the zone alone
    BYTE bTimeMode = 0;
};

// General (SYSTEM, RS485); the turbo index is a local option.
struct GeneralPageValues {
    std::string strTitle;
    std::string strCH1Name;
    std::string strCH2Name;
};

// Timer record (DVRREC). Inactive: the page writes nothing.
struct TimerRecordPageValues {
    BOOL fActive = FALSE;
    BYTE bTimerDay[7] = {};
    WORD wTimerStart[7] = {}; // hour * 256 + minute
    WORD wTimerEnd[7] = {};
};

// DVR date ("/SetDvrDate.cgi"): the page's current values and those it loaded
// from the device.
struct DvrDate_Struct {
    int iYear = 0, iMonth = 0, iDay = 0, iDayOfWeek = 0;
    int iHour = 0, iMinute = 0, iSecond = 0;
    int iFormat = 0;
    int iDaylightSaving = 0;
    int iStartWeekIndex = 0, iStartDayOfWeek = 0, iStartMonth = 0, iStartHour = 0, iStartMinute = 0;
    int iEndWeekIndex = 0, iEndDayOfWeek = 0, iEndMonth = 0, iEndHour = 0, iEndMinute = 0;
    int iAdjustHour = 0, iAdjustMinute = 0;
};
struct DvrDatePageValues {
    BOOL fActive = FALSE;
    DvrDate_Struct current;
    DvrDate_Struct loaded;
};

// DVR record setting ("/SetRecordSetting.cgi").
struct RecordSetting_Struct {
    int iManual = 0, iEvent = 0, iTimer = 0, iOverwrite = 0, iQuality = 0, iRecMode = 0;
    int iMotionRate = 0, iManualRate = 0, iTimerRate = 0;
    int iRecordFix = 0;
};
struct RecordSettingPageValues {
    BOOL fActive = FALSE;
    RecordSetting_Struct current;
    RecordSetting_Struct loaded;
};

// Network (PPPOE, IP).
struct NetworkPageValues {
    DWORD dwIPAddress = 0;
    DWORD dwGateway = 0;
    DWORD dwNetMask = 0;
    DWORD dwWebPort = 0; // wider than a port, so that a page's range check can be trusted but not relied on
    BYTE bIPType = 0;
    DWORD dwBitRate = 0;
    std::string strPPPoEUser;
    std::string strPPPoEPassword;
};

// The client's own options that the settings pages edit. The main window fills
// them from the settings record before the window opens; a page shown by the
// operator updates its part in StoreLocalOptions; APPLY writes them back into
// the settings record.
struct SettingsLocalOptions {
    // File Path page
    std::string strRecordPath;
    std::string strSnapshotPath;
    std::string strTriggerWavPath;
    // Alarm page
    BYTE bAlarmTriggerRecord = 0;
    BYTE bAlarmAutoSwitchVideo = 0;
    // R.E.T.R. page
    BYTE bRETRAlarmRecord = 0;
    // General page: turbo repeat step - 1
    int iTurboIndex = 4;
    // Network Backup page
    int iDynamicDownloadOption = 0;
    BOOL fNetworkFileDirectoryChanged = FALSE;
    std::string strNetworkFileDirectory;
    // Search List page
    BOOL fSearchListChanged = FALSE;
    BYTE bSearchListType = 0;
    WORD wSearchListHDD = 0;
    WORD wSearchListMaxNumber = 0;
};
