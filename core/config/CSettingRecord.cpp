/*
 * Loads and saves the settings record in the profile file Setting.ini in the program folder, under
 * one section from settingkeys. Load fills the members key by key through ReadNumber and ReadText.
 * Each falls back to a default when a key is missing or does not parse. Load then derives path
 * defaults from the desktop, program and home folders and creates the record and snapshot folders.
 * Save reloads the same file so that lines it does not write survive, overwrites each stored key
 * from the members and writes the file back. The server name and port are touched only under
 * ServerLock, because other threads copy them out through CopyServerAddress.
 */
#include "core/config/CSettingRecord.h"

#include "core/config/SettingKeys.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <QDir>

#include <sys/stat.h>

#ifndef QUENNET_DEFAULT_USER_NAME
// Both login defaults can be replaced at build time by defining these macros before this point.
#define QUENNET_DEFAULT_USER_NAME "admin"
#endif
#ifndef QUENNET_DEFAULT_PASSWORD
#define QUENNET_DEFAULT_PASSWORD "admin"
#endif

namespace sk = settingkeys;

namespace {

// Message shown through platform::ShowMessageId when no desktop folder can be found; Load still
// goes on.
constexpr unsigned kReadDesktopPathError = 4056;
// Counted in bytes, not characters: CutText compares it with std::string::size.
constexpr size_t kMaxTextChars = 255;
// Used by the constructor and as the Load default, so a file without the key and a record that was
// never loaded both give 5.
constexpr BYTE kDefaultTurboRepeatStep = 5;

// The leading decimal number of a stored value, wrapped to 32 bits as the
// classic profile call gives it. The default when the key is missing, when
// the value does not start with a number, or when the number does not fit in
// 32 bits.
uint32_t ReadNumber(const platform::ProfileFile& f, const char* key, int32_t def) {
    if (!f.HasKey(sk::kSection, key))
        return uint32_t(def);
    const std::string v = f.GetString(sk::kSection, key, "");
    size_t p = 0;
    bool negative = false;
    if (p < v.size() && (v[p] == '-' || v[p] == '+'))
        negative = v[p++] == '-';
    const size_t firstDigit = p;
    uint64_t n = 0;
    // Digits build up in 64 bits so that a value past 32 bits is caught: "4294967296" returns the
    // default, while "12abc" stops at the letter and gives 12.
    for (; p < v.size() && v[p] >= '0' && v[p] <= '9'; ++p) {
        n = n * 10 + uint64_t(v[p] - '0');
        if (n > 0xFFFFFFFFull)
            return uint32_t(def);
    }
    // No digits at all gives the default: an empty value, "abc", a lone "-", or a leading space,
    // since whitespace is not skipped. A negative magnitude may be at most 2147483648.
    if (p == firstDigit || (negative && n > 0x80000000ull))
        return uint32_t(def);
    // Negative values wrap: "-5" gives 4294967291, which int32_t turns back into -5 but WORD turns
    // into 65531.
    return negative ? uint32_t(0u - uint32_t(n)) : uint32_t(n);
}

// At most 255 characters, never cutting a UTF-8 sequence in two.
std::string CutText(std::string s) {
    if (s.size() <= kMaxTextChars)
        return s;
    size_t end = kMaxTextChars;
    // Index end is the first byte dropped; while it continues a character, the cut moves back.
    // Example: 254 ASCII bytes followed by a 2-byte character at 254 and 255 give s[255] as a
    // continuation byte, so the result is 254 bytes.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    s.resize(end);
    return s;
}

std::string ReadText(const platform::ProfileFile& f, const char* key, const std::string& def) {
    if (!f.HasKey(sk::kSection, key))
        return def;
    // Only a stored value is cut; a default given by the caller is returned whole by the line
    // above.
    return CutText(f.GetString(sk::kSection, key, def));
}

// A value never carries a line break into the file.
std::string OneLine(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // A CR or LF would end the key's line and let the rest be read as another key, so both are
    // dropped rather than escaped.
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

void CreateOneFolder(const std::string& path) {
    if (!path.empty())
        ::mkdir(path.c_str(), 0755); // failure (the folder exists, no parent) is not reported
}

// An empty folder becomes "/".
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

// Load passes brightness, contrast, saturation, web port and sub port back in as their own
// defaults, so these constructor values are what a file without those keys leaves.
CSettingRecord::CSettingRecord()
    : m_strKeyName(sk::kKeyNameTable), m_iImageResolution(0), m_iBrightness(0), m_iContrast(96),
      m_iSaturation(0), m_strUserPassword(BuiltInUserPassword()), m_strUserName(BuiltInUserName()),
      m_strServerName("192.168.1.10"), m_wWebPort(80), m_iSubPortNumber(8888), m_wZoomRatio(100),
      m_wFrameRate(0), m_wTargetBitRate(0), m_wPeakBitRate(0), m_wControlBitRateType(0), m_bResolutionType(0),
      m_bImageQuility(0), m_bAlarmAutoSwitchVideo(0), m_wSearchListHDD(0), m_bSearchListType(0),
      m_wSearchListMaxNumber(0), m_bSelectedChannel(0), m_wLastConnectionMAC1(0), m_wLastConnectionMAC2(0),
      m_bRETRAlarmRecord(0), m_bAlarmTriggerRecord(0), m_wAlarmEnableButton(0), m_iAlarmTriggerQuality(0),
      m_iAlarmTriggerResolution(0), m_iTriggerWavPathLOWORD(0), m_bTriggerCloseTimeHour(0),
      m_bTriggerCloseTimeMin(0), m_bTriggerCloseTimeDate(0), m_iDynamicDownloadOption(0), m_iWriteCDOption(0),
      m_iWriteCDCloseOption(0), m_iAppendPlayerOption(0), m_bLoadedTurboRepeatStep(kDefaultTurboRepeatStep) {}

std::string CSettingRecord::BuiltInUserName() {
    return QUENNET_DEFAULT_USER_NAME;
}

std::string CSettingRecord::BuiltInUserPassword() {
    return QUENNET_DEFAULT_PASSWORD;
}

CSettingRecord::ServerAddress CSettingRecord::CopyServerAddress() const {
    // The three fields are copied under one lock, so a reader never sees a name from one change
    // with a port from another.
    std::lock_guard<std::mutex> lock(ServerLock());
    return {m_strServerName, m_szHostName, m_wWebPort};
}

std::string CSettingRecord::SettingFilePath() const {
    // Before Load or Save sets m_strProgramFolder, each call asks the platform for the folder
    // again.
    return (m_strProgramFolder.empty() ? WithSlash(platform::GetProgramFolder()) : m_strProgramFolder) +
           "Setting.ini";
}

BOOL CSettingRecord::Load(BYTE* lpTurboRepeatStep) {
    // Set first so that SettingFilePath and the default path of the alarm sound below both use it.
    m_strProgramFolder = WithSlash(platform::GetProgramFolder());
    platform::ProfileFile f(SettingFilePath());
    f.Load(); // a missing or unreadable file leaves every key at its default

    m_iBrightness = int32_t(ReadNumber(f, sk::kBrightness, m_iBrightness));
    m_iContrast = int32_t(ReadNumber(f, sk::kContrast, m_iContrast));
    m_iSaturation = int32_t(ReadNumber(f, sk::kSaturation, m_iSaturation));
    // The literal defaults here replace the constructor's values when a key is missing. For
    // example, Image Resolution becomes 1, not 0, and Frame Rate becomes 30.
    m_iImageResolution = int32_t(ReadNumber(f, sk::kImageResolution, 1));
    m_strUserName = ReadText(f, sk::kUsername, BuiltInUserName());
    {
        // Worker threads copy the server name and port through CopyServerAddress, so both are
        // replaced under the same lock. Load never sets m_szHostName.
        std::lock_guard<std::mutex> lock(ServerLock());
        m_strServerName = ReadText(f, sk::kServerName, "192.168.1.10");
        // Only the low 16 bits are kept: a stored "70000" gives port 4464.
        m_wWebPort = WORD(ReadNumber(f, sk::kServerPort, m_wWebPort));
    }
    m_iSubPortNumber = int32_t(ReadNumber(f, sk::kSubPortNumber, m_iSubPortNumber));
    m_wZoomRatio = WORD(ReadNumber(f, sk::kZoomRatio, 100));
    m_wFrameRate = WORD(ReadNumber(f, sk::kFrameRate, 30));
    m_wTargetBitRate = WORD(ReadNumber(f, sk::kTargetBitRate, 400));
    m_wPeakBitRate = WORD(ReadNumber(f, sk::kPeakBitRate, 450));
    m_wControlBitRateType = WORD(ReadNumber(f, sk::kControlBitRateType, 1));
    m_bResolutionType = BYTE(ReadNumber(f, sk::kResolutionType, 3));
    m_bImageQuility = BYTE(ReadNumber(f, sk::kImageQuility, 0));
    m_bSelectedChannel = BYTE(ReadNumber(f, sk::kSelectedChannel, 1));
    m_iDynamicDownloadOption = int32_t(ReadNumber(f, sk::kDynamicDownloadOption, 0));
    m_iWriteCDOption = int32_t(ReadNumber(f, sk::kWriteCDOption, 0));
    m_iWriteCDCloseOption = int32_t(ReadNumber(f, sk::kWriteCDCloseOption, 0));
    m_wLastConnectionMAC1 = WORD(ReadNumber(f, sk::kLastConnectionMAC1, 255));
    m_wLastConnectionMAC2 = WORD(ReadNumber(f, sk::kLastConnectionMAC2, 255));
    m_bAlarmTriggerRecord = BYTE(ReadNumber(f, sk::kAlarmTriggerRecord, 1));
    m_wAlarmEnableButton = WORD(ReadNumber(f, sk::kAlarmEnableButton, 3));

    // Forced to 1 on every Load; the value Save writes under this key is never read back.
    m_bRETRAlarmRecord = 1;

    // Kept in the record so that a later Save without a pointer writes back the same value.
    m_bLoadedTurboRepeatStep = BYTE(ReadNumber(f, sk::kTurboRepeatStep, kDefaultTurboRepeatStep));
    if (lpTurboRepeatStep)
        *lpTurboRepeatStep = m_bLoadedTurboRepeatStep;

    m_wSearchListHDD = WORD(ReadNumber(f, sk::kSearchListHDD, 0));
    m_bSearchListType = BYTE(ReadNumber(f, sk::kSearchListType, 0));
    m_wSearchListMaxNumber = WORD(ReadNumber(f, sk::kSearchListMaxNumber, 128));
    m_iAlarmTriggerQuality = int32_t(ReadNumber(f, sk::kAlarmTriggerQuality, 0));
    m_iAlarmTriggerResolution = int32_t(ReadNumber(f, sk::kAlarmTriggerResolution, 1));
    m_iTriggerWavPathLOWORD = int32_t(ReadNumber(f, sk::kTriggerWavPathLOWORD, 0));
    m_bTriggerCloseTimeHour = BYTE(ReadNumber(f, sk::kTriggerCloseTimeHour, 0));
    m_bTriggerCloseTimeMin = BYTE(ReadNumber(f, sk::kTriggerCloseTimeMin, 0));
    m_bTriggerCloseTimeDate = BYTE(ReadNumber(f, sk::kTriggerCloseTimeDate, 0));
    m_bAlarmAutoSwitchVideo = BYTE(ReadNumber(f, sk::kAlarmAutoSwitchVideo, 0));

    // An empty desktop folder makes the record, snapshot and upgrade paths default to empty below.
    m_strDesktopPath = platform::GetDesktopFolder();
    if (m_strDesktopPath.empty())
        platform::ShowMessageId(kReadDesktopPathError);

    m_strRecordPath = ReadText(f, sk::kRecordPath, m_strDesktopPath);
    m_strSnapshotPath = ReadText(f, sk::kSnapshotPath, m_strDesktopPath);
    m_strUpgradeFWPath = ReadText(f, sk::kUpgradeFWPath, m_strDesktopPath);
    m_strUpgradeDVRFWPath = ReadText(f, sk::kUpgradeDVRFWPath, m_strDesktopPath);
    m_strNetworkFileDirectory =
        ReadText(f, sk::kNetworkFileDirectory, WithSlash(QDir::homePath().toStdString()));

    // The FW upgrade path always ends with "/" (an empty one becomes "/"), whereas one trailing
    // "/" is stripped from the DVR FW path.
    if (m_strUpgradeFWPath.empty() || m_strUpgradeFWPath.back() != '/')
        m_strUpgradeFWPath += '/';
    if (!m_strUpgradeDVRFWPath.empty() && m_strUpgradeDVRFWPath.back() == '/')
        m_strUpgradeDVRFWPath.pop_back();

    // m_strProgramFolder already ends with "/", so WithSlash adds nothing and no double slash
    // appears.
    m_strTriggerWavPath = ReadText(f, sk::kTriggerWavPath, WithSlash(m_strProgramFolder) + "alarm.wav");

    // Covers a key that is present but empty: ReadText then returns "", not its default.
    if (m_strRecordPath.IsEmpty())
        m_strRecordPath = m_strDesktopPath;
    if (m_strSnapshotPath.empty())
        m_strSnapshotPath = m_strDesktopPath;

    // Only the last level is created; a path whose parent is missing stays uncreated.
    CreateOneFolder(m_strRecordPath);
    CreateOneFolder(m_strSnapshotPath);
    // Load reports TRUE whatever it found; a missing file only means defaults.
    return TRUE;
}

BOOL CSettingRecord::Save(const BYTE* lpTurboRepeatStep) {
    // Lets Save run before any Load and still find the same file.
    if (m_strProgramFolder.empty())
        m_strProgramFolder = WithSlash(platform::GetProgramFolder());
    platform::ProfileFile f(SettingFilePath());
    f.Load(); // keeps every line the record does not write

    // Texts are written whole: the 255-byte cut applies only when Load reads them back.
    auto text = [&f](const char* key, const std::string& value) {
        f.SetString(sk::kSection, key, OneLine(value));
    };
    // BYTE and WORD members promote to non-negative decimals, while a negative int32_t is written
    // with a minus that ReadNumber reads back unchanged.
    auto number = [&f](const char* key, long long value) {
        f.SetString(sk::kSection, key, std::to_string(value));
    };

    number(sk::kBrightness, m_iBrightness);
    number(sk::kContrast, m_iContrast);
    number(sk::kSaturation, m_iSaturation);
    number(sk::kImageResolution, m_iImageResolution);
    text(sk::kUsername, m_strUserName);
    // Taken once, so that the name and the port written come from the same change.
    const ServerAddress server = CopyServerAddress();
    // A typed host name is preferred over the address it resolved to; the next Load reads it into
    // m_strServerName.
    text(sk::kServerName, server.szHostName.empty() ? server.strServerName : server.szHostName);
    number(sk::kServerPort, server.wWebPort);
    number(sk::kSubPortNumber, m_iSubPortNumber);
    number(sk::kZoomRatio, m_wZoomRatio);
    number(sk::kFrameRate, m_wFrameRate);
    number(sk::kTargetBitRate, m_wTargetBitRate);
    number(sk::kPeakBitRate, m_wPeakBitRate);
    number(sk::kControlBitRateType, m_wControlBitRateType);
    number(sk::kResolutionType, m_bResolutionType);
    number(sk::kImageQuility, m_bImageQuility);
    number(sk::kSelectedChannel, m_bSelectedChannel);
    number(sk::kDynamicDownloadOption, m_iDynamicDownloadOption);
    number(sk::kWriteCDOption, m_iWriteCDOption);
    number(sk::kWriteCDCloseOption, m_iWriteCDCloseOption);
    number(sk::kLastConnectionMAC1, m_wLastConnectionMAC1);
    number(sk::kLastConnectionMAC2, m_wLastConnectionMAC2);
    number(sk::kAlarmTriggerRecord, m_bAlarmTriggerRecord);
    number(sk::kRETRAlarmRecord, m_bRETRAlarmRecord);
    number(sk::kAlarmEnableButton, m_wAlarmEnableButton);
    // Keeps the key at the last loaded value when the caller has no newer one.
    number(sk::kTurboRepeatStep, lpTurboRepeatStep ? *lpTurboRepeatStep : m_bLoadedTurboRepeatStep);
    number(sk::kAlarmTriggerQuality, m_iAlarmTriggerQuality);
    number(sk::kAlarmTriggerResolution, m_iAlarmTriggerResolution);
    number(sk::kTriggerWavPathLOWORD, m_iTriggerWavPathLOWORD);
    number(sk::kTriggerCloseTimeHour, m_bTriggerCloseTimeHour);
    number(sk::kTriggerCloseTimeMin, m_bTriggerCloseTimeMin);
    number(sk::kTriggerCloseTimeDate, m_bTriggerCloseTimeDate);
    number(sk::kAlarmAutoSwitchVideo, m_bAlarmAutoSwitchVideo);
    number(sk::kSearchListHDD, m_wSearchListHDD);
    number(sk::kSearchListType, m_bSearchListType);
    number(sk::kSearchListMaxNumber, m_wSearchListMaxNumber);
    text(sk::kRecordPath, m_strRecordPath);
    text(sk::kSnapshotPath, m_strSnapshotPath);
    text(sk::kUpgradeFWPath, m_strUpgradeFWPath);
    text(sk::kUpgradeDVRFWPath, m_strUpgradeDVRFWPath);
    text(sk::kTriggerWavPath, m_strTriggerWavPath);
    text(sk::kNetworkFileDirectory, m_strNetworkFileDirectory);

    // Updated before the file is written, so it changes even if that write fails.
    if (lpTurboRepeatStep)
        m_bLoadedTurboRepeatStep = *lpTurboRepeatStep;
    // FALSE only when the profile file cannot be written; every key has already been set in
    // memory.
    return f.Save() ? TRUE : FALSE;
}
