/*
 * Turns the device's raw configuration records into the settings page's values and maps list
 * choices back to device values. LoadConfigValues fills LoadedValues_Struct, choosing record
 * layouts and extra fields by device family and version from SysCfgContext. Addresses are packed
 * from four bytes and texts are read through FieldText. Alarm durations and baud rates become list
 * indexes through tables that the FromIndex functions read in reverse. ClearSecrets overwrites the
 * password texts.
 */
#include "services/config/LoadedValues.h"

#include <algorithm>
#include <iterator>

#include "core/config/SysCfgFieldText.h"
#include "core/session/DeviceModel.h"
#include "services/config/DDNSProviders.h"
#include "services/config/SysCfgContext.h"
#include "services/config/SysCfgRecordSet.h"

namespace {

// The first byte is the most significant: {192,168,1,10} gives 0xC0A8010A.
DWORD AddressOf(const BYTE (&field)[4]) {
    return DWORD(field[0]) << 24 | DWORD(field[1]) << 16 | DWORD(field[2]) << 8 | DWORD(field[3]);
}

// A rate's position is its list index; both directions fall back to 2400 at index 0.
constexpr int32_t kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The first n bytes of a text (the device stores some texts wider than they are used).
std::string Cut(std::string text, size_t n) {
    text.resize(Utf8CutLength(text, n));
    return text;
}

} // namespace

// Characters are overwritten in place before clear, which keeps the buffer, so the old bytes do
// not stay in it.
void WipeText(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

void LoadedValues_Struct::ClearSecrets() {
    WipeText(strPPPoEPassword);
    WipeText(strDDNSPassword);
    WipeText(strVerifyPassword);
    WipeText(strFTPPassword);
}

// Server indexes run 0 to 5 and DVR ones 0 to 3, matching AlarmDurationFromIndex: 1800 seconds on
// a server gives 4, and index 4 gives 1800 back. An unlisted value gives 0, and other families
// return unchanged.
DWORD AlarmDurationToIndex(const SysCfgContext& ctx, WORD seconds, DWORD unchanged) {
    if (ctx.IsServer()) {
        switch (seconds) {
        case 3:
            return 0;
        case 15:
            return 1;
        case 30:
            return 2;
        case 60:
            return 3;
        case 1800:
            return 4;
        case 0xFFFF:
            return 5;
        default:
            return 0;
        }
    }
    if (ctx.IsDvr()) {
        switch (seconds) {
        case 5:
            return 0;
        case 10:
            return 1;
        case 20:
            return 2;
        case 40:
            return 3;
        default:
            return 0;
        }
    }
    return unchanged;
}

// Every family that is not a DVR uses the server table. An out-of-range index gives that table's
// first entry.
WORD AlarmDurationFromIndex(const SysCfgContext& ctx, int index) {
    if (ctx.IsDvr()) {
        static constexpr WORD kDvr[] = {5, 10, 20, 40};
        return index >= 0 && index < 4 ? kDvr[index] : 5;
    }
    static constexpr WORD kServer[] = {3, 15, 30, 60, 1800, 0xFFFF};
    return index >= 0 && index < 6 ? kServer[index] : 3;
}

// An unlisted rate such as 14400 gives index 0 and so is shown as 2400.
DWORD BaudRateToIndex(int32_t baudRate) {
    for (DWORD i = 0; i < std::size(kBaudRates); ++i)
        if (kBaudRates[i] == baudRate)
            return i;
    return 0;
}

int32_t BaudRateFromIndex(DWORD index) {
    return index < std::size(kBaudRates) ? kBaudRates[index] : 2400;
}

void LoadConfigValues(const SysCfgContext& ctx, SysCfgRecordSet& r, const VideoSetting_Struct& video,
                      WORD wImageWidth, WORD wImageHeight, LoadedValues_Struct& v) {
    v.dwIPAddress = AddressOf(r.ip.bIPAddress);
    v.dwGateway = AddressOf(r.ip.bGateway);
    v.dwNetMask = AddressOf(r.ip.bNetMask);
    v.wWebPort = r.ip.wWebPort;
    v.bIPType = r.ip.bIPType;
    v.dwBitRate = r.ip.bBitRate;
    if (ctx.NewPppoeLayout()) {
        v.strPPPoEUser = FieldText(r.pppoe.szPPPoEUser);
        v.strPPPoEPassword = FieldText(r.pppoe.szPPPoEPassword);
    } else {
        v.strPPPoEUser = FieldText(r.pppoeOld.szPPPoEUser);
        v.strPPPoEPassword = FieldText(r.pppoeOld.szPPPoEPassword);
    }

    v.dwDNSServer = AddressOf(r.dns.bDNSServer);
    SYSCFG_SMTP& m = r.smtp;
    v.dwDDNSOn = m.bDDNSEnable;
    v.dwAutoDNS = r.dns.bAutoDNS;
    v.strDDNSUser = FieldText(m.szDDNSUser);
    v.strDDNSPassword = FieldText(m.szDDNSPassword);
    v.strDDNSDomain = FieldText(m.szDDNSDomain);
    // A customer build's own name, or one this client does not know: "custom".
    const int provider = DDNSChoiceIndex(FieldText(m.szDDNSSystemName));
    v.dwDDNSProvider = provider < 0 ? 0 : DWORD(provider);

    // The last byte of each of these four fields is zeroed in the record itself, so loading
    // changes r.
    m.szSMTPServer[sizeof m.szSMTPServer - 1] = 0;
    m.szMailFrom[sizeof m.szMailFrom - 1] = 0;
    m.szVerifyUser[sizeof m.szVerifyUser - 1] = 0;
    m.szVerifyPassword[sizeof m.szVerifyPassword - 1] = 0;
    v.strMailFrom = FieldText(m.szMailFrom);
    std::string continuation;
    if (ctx.IsDvr() && ctx.AtLeast("1027")) {
        continuation = FieldText(r.sntp.szSNTPServer);
    } else if (ctx.IsServer() && ctx.AtLeast("1003")) {
        // Where the title shares the area, the continuation holds its first half only.
        const bool titleShared = ctx.family == DeviceFamily::K32R && ctx.AtLeast("1010");
        // Where the title shares the area, only its first 16 bytes are read.
        continuation = FieldText(r.system.szMailFromExt, titleShared ? 16 : sizeof r.system.szMailFromExt);
    }
    // The continuation is appended only when the mail-from text fills exactly 15 bytes: 15 bytes
    // plus a 10-byte continuation give 25.
    if (!continuation.empty() && v.strMailFrom.size() == 15)
        v.strMailFrom += continuation;
    v.strSMTPServer = FieldText(m.szSMTPServer);
    v.strVerifyPassword = FieldText(m.szVerifyPassword);
    v.strVerifyUser = FieldText(m.szVerifyUser);
    v.bVerify = m.bMailVerify;

    // The current value is passed so that families that are neither server nor DVR keep it.
    v.dwAlarmDuration = AlarmDurationToIndex(ctx, r.alarm.wAlarmDuration, v.dwAlarmDuration);
    // The device counts posts from 1 and the list from 0: 3 becomes 2, and 0 stays 0.
    v.bPostIndex = r.alarm.bPostNumber > 0 ? BYTE(r.alarm.bPostNumber - 1) : 0;
    v.bImageResolution = r.alarm.bImageResolution;
    v.bAlarmMethod = r.alarm.bAlarmMethod;
    v.bAlarmVideoSource = r.alarm.bAlarmVideoSource;
    v.bMaxUser = r.secure.bMaxUser;

    // An FTP text longer than the page allows is shown empty.
    auto limited = [](const std::string& text, size_t max) {
        return text.size() > max ? std::string() : text;
    };
    v.strFTPServer = limited(FieldText(r.ftp.szFTPServer), 31);
    v.strFTPPassword = limited(FieldText(r.ftp.szFTPPassword), 15);
    v.wFTPPort = r.ftp.wFTPPort;
    v.strFTPUser = limited(FieldText(r.ftp.szFTPUser), 15);
    v.strFTPDirectory = limited(FieldText(r.ftp.szFTPDirectory), 31);

    v.strSNTPServer = FieldText(r.sntp.szSNTPServer);
    v.dwTimeZone = r.sntp.bTimeZone;
    v.bTimeMode = r.sntp.bTimeMode;
    v.bAutoSNTP = v.strSNTPServer.empty() ? 1 : 0;

    v.dwVideoType = video.bVideoType == 4 ? 1 : 0;
    v.wVideoWidth = wImageWidth;
    v.wVideoHeight = wImageHeight;
    // 70 and up gives 2, 50 to 69 gives 1 and lower gives 0, so 65 gives 1.
    v.dwVideoQuality = video.bQuality >= 70 ? 2 : video.bQuality >= 50 ? 1 : 0;

    v.dwPeri1Baud = BaudRateToIndex(r.peri.iBaudRate[0]);
    v.dwPeri1Model = DeviceTypeToListIndex(r.peri.bModel[0]);
    v.dwPeri2ID = r.peri.bDeviceID[1];
    v.dwPeri1ID = r.peri.bDeviceID[0];
    v.dwPeri2Model = DeviceTypeToListIndex(r.peri.bModel[1]);
    v.dwPeri2Baud = BaudRateToIndex(r.peri.iBaudRate[1]);

    // Cleared first, so families without a title or channel names show them empty. DVR titles are
    // cut to 8 bytes and the K32R channel names to 3.
    v.strTitle.clear();
    v.strCH1Name.clear();
    v.strCH2Name.clear();
    if (ctx.IsDvr()) {
        v.strTitle = Cut(FieldText(r.system.szTitle), 8);
        for (int i = 0; i < kTimerRows; ++i) {
            v.bTimerDay[i] = r.dvrrec.bTimerDay[i];
            v.wTimerStart[i] = r.dvrrec.wTimerStart[i];
            v.wTimerEnd[i] = r.dvrrec.wTimerEnd[i];
        }
    } else if (ctx.family == DeviceFamily::K32R && ctx.AtLeast("1010")) {
        v.strTitle = FieldText(r.system.szTitle);
        v.strCH1Name = Cut(FieldText(r.rs485.szCHName[0]), 3);
        v.strCH2Name = Cut(FieldText(r.rs485.szCHName[1]), 3);
    }
}
