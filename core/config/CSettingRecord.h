// The settings record: the operator's choices between runs, kept in
// "Setting.ini" (section "Quennet") in the program folder. Callers change the
// members directly; Load reads the file once at start-up and Save writes every
// stored key back (keys and lines it does not know stay as they are). The
// members that worker threads read while the interface may change them are
// shared values (atomic numbers, texts copied out under a lock).
#pragma once

#include "core/config/SharedString.h"
#include "core/config/SharedValue.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

class CSettingRecord {
  public:
    CSettingRecord();

    // Reads "Setting.ini" and the desktop folder and creates the record and
    // snapshot folders. "Turbo repeat step" is not a member of the record: it
    // goes to *lpTurboRepeatStep (the system object's b_TurboRepeatStep) when
    // given. TRUE.
    BOOL Load(BYTE* lpTurboRepeatStep = nullptr);
    // Writes every stored key in the file's order; "Turbo repeat step" from
    // *lpTurboRepeatStep, or the value the last Load read when none is given.
    // FALSE when the file cannot be written.
    BOOL Save(const BYTE* lpTurboRepeatStep = nullptr);

    // The build's default login, which the record starts with.
    static std::string BuiltInUserName();
    static std::string BuiltInUserPassword();
    // Full path of "Setting.ini" in the program folder.
    std::string SettingFilePath() const;

    // The device address is read by worker threads (command sender, stream
    // receiver, login threads) while others may change it: copy it out, and
    // change m_strServerName, m_szHostName and m_wWebPort, under ServerLock().
    struct ServerAddress {
        std::string strServerName;
        std::string szHostName;
        WORD wWebPort;
    };
    ServerAddress CopyServerAddress() const;
    std::mutex& ServerLock() const { return m_serverLock.m; }

    std::array<const char*, 49> m_strKeyName; // slot 0 the section, 1 to 48 the keys
    SharedValue<int32_t> m_iImageResolution; // window and relogin thread
    int32_t m_iBrightness;
    int32_t m_iContrast;
    int32_t m_iSaturation;
    std::string m_strUserPassword; // never written to the file
    SharedString m_strUserName; // also read by the recorders and the relogin thread
    std::string m_strServerName;
    WORD m_wWebPort;
    std::string m_szHostName; // the typed host name while m_strServerName holds its address
    int32_t m_iSubPortNumber;
    WORD m_wZoomRatio;
    WORD m_wFrameRate;
    WORD m_wTargetBitRate;
    WORD m_wPeakBitRate;
    WORD m_wControlBitRateType;
    BYTE m_bResolutionType;
    BYTE m_bImageQuility;
    BYTE m_bAlarmAutoSwitchVideo;
    WORD m_wSearchListHDD;
    BYTE m_bSearchListType;
    WORD m_wSearchListMaxNumber;
    SharedValue<BYTE> m_bSelectedChannel; // relogin thread, compose thread, window
    WORD m_wLastConnectionMAC1;
    WORD m_wLastConnectionMAC2;
    BYTE m_bRETRAlarmRecord;
    SharedValue<BYTE> m_bAlarmTriggerRecord; // read by the stream receiver
    WORD m_wAlarmEnableButton;
    SharedValue<int32_t> m_iAlarmTriggerQuality; // window and relogin thread
    int32_t m_iAlarmTriggerResolution;
    int32_t m_iTriggerWavPathLOWORD;
    BYTE m_bTriggerCloseTimeHour;
    BYTE m_bTriggerCloseTimeMin;
    BYTE m_bTriggerCloseTimeDate;
    std::string m_strDesktopPath;
    SharedString m_strRecordPath; // read by the stream receiver
    std::string m_strSnapshotPath;
    std::string m_strUpgradeFWPath;
    std::string m_strUpgradeDVRFWPath;
    std::string m_strProgramFolder; // ends with "/"
    std::string m_strTriggerWavPath;
    std::string m_strNetworkFileDirectory;
    int32_t m_iDynamicDownloadOption;
    int32_t m_iWriteCDOption;
    int32_t m_iWriteCDCloseOption;
    int32_t m_iAppendPlayerOption; // not stored in the file

  private:
    struct CopyableMutex {
        mutable std::mutex m;
        CopyableMutex() = default;
        CopyableMutex(const CopyableMutex&) {}
        CopyableMutex& operator=(const CopyableMutex&) { return *this; }
    };
    BYTE m_bLoadedTurboRepeatStep;
    CopyableMutex m_serverLock;
};
