/*
 * Turns each settings page's edited values into changes in the section records and names the
 * sections the device must receive. Most writers compare a page's values with the loaded values
 * field by field, convert page units into record units (list indexes into baud rates or device
 * types, a picture index into a count, a 32-bit address into four octets), write only what differs
 * and return the changed section options, each at most once, in send order. The device context
 * picks record layouts and splits the mail sender where its continuation goes.
 * StoreSyncTimeSection compares the SNTP record itself instead. Two builders return date and
 * record-setting request parameters with change flags instead of touching records.
 */
#include "services/config/SectionWriters.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/config/SysCfgFieldText.h"
#include "core/config/SysCfgSections.h"
#include "core/net/DeviceAddress.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "services/config/DDNSProviders.h"
#include "services/config/TimeZoneTable.h"

namespace {

// Stores the most significant byte first, so 0xC0A80001 becomes the octets 0xC0, 0xA8, 0x00, 0x01.
void PutAddress(BYTE (&field)[4], DWORD address) {
    field[0] = BYTE(address >> 24);
    field[1] = BYTE(address >> 16);
    field[2] = BYTE(address >> 8);
    field[3] = BYTE(address);
}

// Appends an option only when the list lacks it, so a section changed by several fields is sent
// once and keeps the position of its first change.
void Add(SectionList& list, BYTE option) {
    for (BYTE o : list)
        if (o == option)
            return;
    list.push_back(option);
}

// A host name as the device may give it: letters, digits, "." and "-".
bool IsHostName(const std::string& name) {
    // An empty name counts as no host name, so an empty DDNS domain never becomes a reconnect
    // target.
    if (name.empty() || name.size() > 255)
        return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '-'))
            return false;
    return true;
}

} // namespace

bool IsUsableDeviceAddress(DWORD address) {
    const BYTE first = BYTE(address >> 24);
    return first != 0 && first != 127 && first < 224;
}

// When either feature is present, the stored name does not depend on the index at all.
const char* DDNSProviderName(const SysCfgContext& ctx, DWORD index) {
    if (ctx.HasFeature(FEATURE_DDNS_PROVIDERS))
        return "vantelo";
    if (ctx.HasFeature(FEATURE_ALARM_INPUT_NAMES))
        return g_DDNSProviderNames[3]; // the customer build's own name
    // An index past the table falls back to entry 0, so a stray list index still stores a known
    // name.
    return index < kDDNSProviderCount ? g_DDNSProviderNames[index] : g_DDNSProviderNames[0];
}

// Writes the five account slots only when the page reports a change, and the maximum-user count
// only when it differs from the loaded value.
SectionList WriteAccountSection(const AccountPageValues& v, const Account_Struct (&accounts)[5],
                                const LoadedValues_Struct& loaded, SysCfgRecordSet& r) {
    SectionList send;
    SYSCFG_SECURE& s = r.secure;
    // Every slot is rewritten, so a slot marked unused has its name and password zeroed; only used
    // slots get level, lifetime and texts.
    if (v.fAccountsChanged) {
        for (int i = 0; i < kAccountSlots; ++i) {
            const Account_Struct& a = accounts[i];
            if (a.fUsed) {
                s.bUserLevel[i] = BYTE(a.wLevel);
                s.iLifeTime[i] = int32_t(a.dwLifeTime);
                PutFieldText(s.szUserName[i], a.strUserName);
                PutFieldText(s.szPassword[i], a.strPassword);
            } else {
                std::memset(s.szUserName[i], 0, kAccountTextSize);
                std::memset(s.szPassword[i], 0, kAccountTextSize);
            }
        }
        Add(send, SYSCFG_OPT_SECURE);
    }
    // If the accounts and the maximum both changed, Add keeps SECURE in the list just once.
    if (v.bMaxUser != loaded.bMaxUser) {
        s.bMaxUser = v.bMaxUser;
        Add(send, SYSCFG_OPT_SECURE);
    }
    return send;
}

// Each of the five alarm fields is written only when it differs; any such write makes ALARM the
// single section to send.
SectionList WriteAlarmSection(const AlarmPageValues& v, const LoadedValues_Struct& loaded,
                              const SysCfgContext& ctx, SysCfgRecordSet& r) {
    bool changed = false;
    SYSCFG_ALARM& a = r.alarm;
    if (v.bAlarmMethod != loaded.bAlarmMethod) {
        a.bAlarmMethod = v.bAlarmMethod;
        changed = true;
    }
    if (v.bImageResolution != loaded.bImageResolution) {
        a.bImageResolution = v.bImageResolution;
        changed = true;
    }
    if (v.bPostIndex != loaded.bPostIndex) {
        // The page keeps pictures per alarm minus one and the record the count, so index 2 is
        // stored as 3.
        a.bPostNumber = BYTE(v.bPostIndex + 1);
        changed = true;
    }
    if (v.bAlarmVideoSource != loaded.bAlarmVideoSource) {
        a.bAlarmVideoSource = v.bAlarmVideoSource;
        changed = true;
    }
    // A negative index means the page chose no duration. Servers and DVRs are the only contexts
    // whose duration is written, converted from the list index back into seconds.
    if (v.iDurationIndex >= 0 && DWORD(v.iDurationIndex) != loaded.dwAlarmDuration &&
        (ctx.IsServer() || ctx.IsDvr())) {
        a.wAlarmDuration = AlarmDurationFromIndex(ctx, v.iDurationIndex);
        changed = true;
    }
    // Nothing is returned when no field differed, so the caller sends nothing for this page.
    return changed ? SectionList{SYSCFG_OPT_ALARM} : SectionList{};
}

// Writes SMTP fields that differ; a changed sender can also fill a continuation field in SNTP or
// SYSTEM, and that section follows SMTP in the list.
SectionList WriteMailSections(const MailPageValues& v, const LoadedValues_Struct& loaded,
                              const SysCfgContext& ctx, SysCfgRecordSet& r) {
    SectionList send;
    SYSCFG_SMTP& m = r.smtp;
    // For example, a 20-byte sender goes as its first 15 bytes into the SMTP field and its last 5
    // into the continuation; a 10-byte sender leaves the continuation text empty.
    if (v.strSender != loaded.strMailFrom) {
        // Where a continuation field follows, the sender is split at its 15th
        // byte even inside a character: the reader joins the two parts only
        // when the first holds all 15 bytes, and so gets the whole text back.
        const size_t head = std::min<size_t>(v.strSender.size(), 15);
        const std::string_view first = std::string_view(v.strSender).substr(0, head);
        const std::string_view rest = std::string_view(v.strSender).substr(head);
        auto putFirst = [&] {
            std::memset(m.szMailFrom, 0, sizeof m.szMailFrom);
            std::memcpy(m.szMailFrom, first.data(), first.size());
        };
        // The DVR keeps the continuation in the SNTP server field, so that section must be sent
        // with SMTP.
        if (ctx.IsDvr() && ctx.AtLeast("1027")) {
            putFirst();
            PutFieldText(r.sntp.szSNTPServer, rest);
            send = {SYSCFG_OPT_SMTP, SYSCFG_OPT_SNTP};
        } else if (ctx.IsServer() && ctx.AtLeast("1003")) {
            putFirst();
            // The two-channel server from "1010" keeps its title in the second
            // half of the continuation area: the continuation then takes only
            // the first half, so that a changed sender never overwrites it.
            const bool titleShared = ctx.family == DeviceFamily::K32R && ctx.AtLeast("1010");
            if (titleShared)
                PutFieldText(r.system.szMailFromExt, 16, rest, 15);
            else
                PutFieldText(r.system.szMailFromExt, sizeof r.system.szMailFromExt, rest, 27);
            send = {SYSCFG_OPT_SMTP, SYSCFG_OPT_SYSTEM};
        } else {
            // Other devices have no continuation, and the whole sender goes into the SMTP field.
            PutFieldText(m.szMailFrom, v.strSender);
            send = {SYSCFG_OPT_SMTP};
        }
    }
    if (v.strSMTPServer != loaded.strSMTPServer) {
        PutFieldText(m.szSMTPServer, v.strSMTPServer);
        Add(send, SYSCFG_OPT_SMTP);
    }
    if (v.strVerifyPassword != loaded.strVerifyPassword) {
        PutFieldText(m.szVerifyPassword, v.strVerifyPassword);
        Add(send, SYSCFG_OPT_SMTP);
    }
    if (v.strVerifyUser != loaded.strVerifyUser) {
        PutFieldText(m.szVerifyUser, v.strVerifyUser);
        Add(send, SYSCFG_OPT_SMTP);
    }
    if (v.bVerify != loaded.bVerify) {
        m.bMailVerify = v.bVerify;
        Add(send, SYSCFG_OPT_SMTP);
    }
    if (v.fRecipientsChanged) {
        // The recipient area is cleared first so that addresses removed on the page disappear; at
        // most kAlarmMailSlots entries are written, in list order.
        std::memset(m.szAlarmMail, 0, sizeof m.szAlarmMail);
        for (size_t i = 0; i < v.recipients.size() && i < size_t(kAlarmMailSlots); ++i)
            PutFieldText(m.szAlarmMail[i], v.recipients[i]);
        Add(send, SYSCFG_OPT_SMTP);
    }
    return send;
}

// Changed texts and the port are written; any of them makes FTP the one section to send.
SectionList WriteFTPSection(const FTPPageValues& v, const LoadedValues_Struct& loaded, SysCfgRecordSet& r) {
    bool changed = false;
    SYSCFG_FTP& f = r.ftp;
    // A changed text over its field's limit is left out.
    auto text = [&](const std::string& value, const std::string& old, char* field, size_t width) {
        // For a field of N bytes the limit is N - 1 characters, leaving the last byte zero; a
        // longer text is neither written nor counted as a change.
        if (value != old && value.size() <= width - 1) {
            PutFieldText(field, width, value, width - 1);
            changed = true;
        }
    };
    text(v.strServer, loaded.strFTPServer, f.szFTPServer, sizeof f.szFTPServer);
    text(v.strUser, loaded.strFTPUser, f.szFTPUser, sizeof f.szFTPUser);
    text(v.strPassword, loaded.strFTPPassword, f.szFTPPassword, sizeof f.szFTPPassword);
    text(v.strDirectory, loaded.strFTPDirectory, f.szFTPDirectory, sizeof f.szFTPDirectory);
    if (v.wPort != loaded.wFTPPort) {
        f.wFTPPort = v.wPort;
        changed = true;
    }
    return changed ? SectionList{SYSCFG_OPT_FTP} : SectionList{};
}

// The page only says whether anything changed, so all bus entries are copied together or none.
SectionList WriteDeviceSection(const DevicePageValues& v, SysCfgRecordSet& r) {
    if (!v.fChanged)
        return {};
    SYSCFG_RS485& s = r.rs485;
    for (int i = 0; i < kRs485Entries; ++i) {
        s.bDeviceKind[i] = v.bDeviceKind[i];
        s.bDeviceID[i] = v.bDeviceID[i];
        s.bProtocol[i] = v.bProtocol[i];
        s.iBaudRate[i] = v.iBaudRate[i];
    }
    return {SYSCFG_OPT_RS485};
}

// The page already edited the records; this only lists DVRLIVE and then ALARM for the flags that
// are set.
SectionList DetectionSections(const DetectionPageValues& v) {
    SectionList send;
    if (v.fDvrLiveChanged)
        send.push_back(SYSCFG_OPT_DVRLIVE);
    if (v.fAlarmChanged)
        send.push_back(SYSCFG_OPT_ALARM);
    return send;
}

// Same pattern as the detection page: DVRLIVE first, then DVRREC, for the flags that are set.
SectionList CameraSections(const CameraPageValues& v) {
    SectionList send;
    if (v.fDvrLiveChanged)
        send.push_back(SYSCFG_OPT_DVRLIVE);
    if (v.fDvrRecChanged)
        send.push_back(SYSCFG_OPT_DVRREC);
    return send;
}

// DNS fields and the DDNS fields kept in SMTP are compared separately, so the list is DNS, SMTP,
// either one, or empty.
SectionList WriteDDNSSections(const DDNSPageValues& v, const LoadedValues_Struct& loaded,
                              const SysCfgContext& ctx, SysCfgRecordSet& r) {
    bool dns = false, smtp = false;
    if (v.dwDNSServer != loaded.dwDNSServer) {
        PutAddress(r.dns.bDNSServer, v.dwDNSServer);
        dns = true;
    }
    if (v.dwAutoDNS != loaded.dwAutoDNS) {
        r.dns.bAutoDNS = BYTE(v.dwAutoDNS);
        dns = true;
    }
    SYSCFG_SMTP& m = r.smtp;
    if (v.dwDDNSOn != loaded.dwDDNSOn) {
        m.bDDNSEnable = BYTE(v.dwDDNSOn);
        smtp = true;
    }
    if (v.strUser != loaded.strDDNSUser) {
        PutFieldText(m.szDDNSUser, v.strUser);
        smtp = true;
    }
    if (v.strPassword != loaded.strDDNSPassword) {
        PutFieldText(m.szDDNSPassword, v.strPassword);
        smtp = true;
    }
    if (v.strDomain != loaded.strDDNSDomain) {
        PutFieldText(m.szDDNSDomain, v.strDomain);
        smtp = true;
    }
    if (v.dwProvider != loaded.dwDDNSProvider) {
        // The provider index is stored as its name text, and DDNSProviderName may store a name
        // that ignores the index.
        PutFieldText(m.szDDNSSystemName, DDNSProviderName(ctx, v.dwProvider));
        smtp = true;
    }
    SectionList send;
    if (dns)
        send.push_back(SYSCFG_OPT_DNS);
    if (smtp)
        send.push_back(SYSCFG_OPT_SMTP);
    return send;
}

// IDs and models are the linked changes reported through periChanged; a baud change alone still
// sends PERI but leaves *periChanged FALSE. A null periChanged is allowed.
SectionList WritePeripheralSection(const PeripheralPageValues& v, const LoadedValues_Struct& loaded,
                                   SysCfgRecordSet& r, BOOL* periChanged) {
    bool changed = false;
    BOOL linked = FALSE;
    SYSCFG_PERI& p = r.peri;
    if (v.dwPeri1ID != loaded.dwPeri1ID) {
        p.bDeviceID[0] = BYTE(v.dwPeri1ID);
        linked = TRUE;
    }
    if (v.dwPeri2ID != loaded.dwPeri2ID) {
        p.bDeviceID[1] = BYTE(v.dwPeri2ID);
        linked = TRUE;
    }
    if (v.dwPeri1Model != loaded.dwPeri1Model) {
        // The page holds a list position; ListIndexToDeviceType turns it into the type code the
        // record keeps.
        p.bModel[0] = ListIndexToDeviceType(BYTE(v.dwPeri1Model));
        linked = TRUE;
    }
    if (v.dwPeri2Model != loaded.dwPeri2Model) {
        p.bModel[1] = ListIndexToDeviceType(BYTE(v.dwPeri2Model));
        linked = TRUE;
    }
    if (v.dwPeri1Baud != loaded.dwPeri1Baud) {
        p.iBaudRate[0] = BaudRateFromIndex(v.dwPeri1Baud);
        changed = true;
    }
    if (v.dwPeri2Baud != loaded.dwPeri2Baud) {
        p.iBaudRate[1] = BaudRateFromIndex(v.dwPeri2Baud);
        changed = true;
    }
    if (periChanged)
        *periChanged = linked;
    // Either kind of change sends PERI once.
    return (changed || linked) ? SectionList{SYSCFG_OPT_PERI} : SectionList{};
}

namespace {

// Time zone and mode into SNTP; the server text by the automatic switch.
bool PutTimeZone(SYSCFG_SNTP& s, int zone) {
    // Indexes from 0 to one below kTimeZoneCount are accepted; the zone, hour and minute offset
    // are all taken from the same table row.
    if (zone < 0 || size_t(zone) >= kTimeZoneCount)
        return false; // no zone chosen: nothing is written
    s.bTimeZone = BYTE(zone);
    s.cGMTHour = g_TimeZoneTable[zone].cGMTHour;
    s.cGMTMinute = g_TimeZoneTable[zone].cGMTMinute;
    return true;
}

} // namespace

// Compares the page with the loaded values; when the automatic switch is on, an empty server text
// is written whatever text the page holds.
SectionList WriteSNTPSection(const SNTPPageValues& v, const LoadedValues_Struct& loaded, SysCfgRecordSet& r) {
    bool changed = false;
    SYSCFG_SNTP& s = r.sntp;
    if (v.bAutoSNTP != loaded.bAutoSNTP) {
        PutFieldText(s.szSNTPServer, v.bAutoSNTP ? std::string_view() : std::string_view(v.strServer));
        changed = true;
    } else if (v.strServer != loaded.strSNTPServer) {
        PutFieldText(s.szSNTPServer, v.bAutoSNTP ? std::string_view() : std::string_view(v.strServer));
        changed = true;
    }
    // PutTimeZone is called before changed is read, so the zone is written even when an earlier
    // field already changed; with the operands swapped it would be skipped.
    if (v.iTimeZone >= 0 && DWORD(v.iTimeZone) != loaded.dwTimeZone)
        changed = PutTimeZone(s, v.iTimeZone) || changed;
    if (v.bTimeMode != loaded.bTimeMode) {
        s.bTimeMode = v.bTimeMode;
        changed = true;
    }
    return changed ? SectionList{SYSCFG_OPT_SNTP} : SectionList{};
}

// Compares with the current SNTP record instead of the loaded values, so storing the same page
// twice reports no change the second time.
SectionList StoreSyncTimeSection(const SNTPPageValues& v, SysCfgRecordSet& r) {
    bool changed = false;
    SYSCFG_SNTP& s = r.sntp;
    if (s.bTimeMode != v.bTimeMode) {
        s.bTimeMode = v.bTimeMode;
        changed = true;
    }
    // Automatic mode is stored as an empty server text: a nonempty one is zeroed, and an empty one
    // counts as unchanged.
    const std::string stored = FieldText(s.szSNTPServer);
    if (v.bAutoSNTP) {
        if (!stored.empty()) {
            std::memset(s.szSNTPServer, 0, sizeof s.szSNTPServer);
            changed = true;
        }
    } else if (stored != v.strServer) {
        PutFieldText(s.szSNTPServer, v.strServer);
        changed = true;
    }
    // The index is compared with the record's zone byte; a negative index leaves the zone alone.
    if (v.iTimeZone >= 0 && s.bTimeZone != v.iTimeZone)
        changed = PutTimeZone(s, v.iTimeZone) || changed;
    return changed ? SectionList{SYSCFG_OPT_SNTP} : SectionList{};
}

// The title goes to SYSTEM, and the channel names go to RS485 only on the device family and
// version the condition checks.
SectionList WriteGeneralSections(const GeneralPageValues& v, const LoadedValues_Struct& loaded,
                                 const SysCfgContext& ctx, SysCfgRecordSet& r,
                                 std::optional<std::string>* newTitle) {
    SectionList send;
    if (v.strTitle != loaded.strTitle) {
        // At most 8 characters; the field's other bytes stay zero.
        PutFieldText(r.system.szTitle, sizeof r.system.szTitle, v.strTitle, 8);
        // The caller receives the title as stored after the eight-character limit, not the page's
        // text.
        if (newTitle)
            *newTitle = FieldText(r.system.szTitle);
        send.push_back(SYSCFG_OPT_SYSTEM);
    }
    if (ctx.family == DeviceFamily::K32R && ctx.AtLeast("1010") &&
        (v.strCH1Name != loaded.strCH1Name || v.strCH2Name != loaded.strCH2Name)) {
        // Both names are cleared first, and a name of 4 or more characters is not written, so
        // "CAM1" leaves its field empty.
        std::memset(r.rs485.szCHName, 0, sizeof r.rs485.szCHName);
        if (v.strCH1Name.size() < 4)
            PutFieldText(r.rs485.szCHName[0], v.strCH1Name);
        if (v.strCH2Name.size() < 4)
            PutFieldText(r.rs485.szCHName[1], v.strCH2Name);
        send.push_back(SYSCFG_OPT_RS485);
    }
    return send;
}

// An inactive page writes nothing; otherwise the seven rows are written only when at least one
// day, start or end differs.
SectionList WriteTimerRecordSection(const TimerRecordPageValues& v, const LoadedValues_Struct& loaded,
                                    SysCfgRecordSet& r) {
    if (!v.fActive)
        return {};
    bool differs = false;
    for (int i = 0; i < kTimerRows; ++i)
        differs = differs || v.bTimerDay[i] != loaded.bTimerDay[i] ||
                  v.wTimerStart[i] != loaded.wTimerStart[i] || v.wTimerEnd[i] != loaded.wTimerEnd[i];
    if (!differs)
        return {};
    // All rows are copied together; each time is hour * 256 + minute, so 8:30 is 2078.
    for (int i = 0; i < kTimerRows; ++i) {
        r.dvrrec.bTimerDay[i] = v.bTimerDay[i];
        r.dvrrec.wTimerStart[i] = v.wTimerStart[i];
        r.dvrrec.wTimerEnd[i] = v.wTimerEnd[i];
    }
    return {SYSCFG_OPT_DVRREC};
}

// Picks the PPPoE record layout the device uses; the result is TRUE when either text differs, and
// the caller decides what to send.
BOOL WritePPPoESection(const NetworkPageValues& v, const LoadedValues_Struct& loaded,
                       const SysCfgContext& ctx, SysCfgRecordSet& r) {
    const bool user = v.strPPPoEUser != loaded.strPPPoEUser;
    const bool password = v.strPPPoEPassword != loaded.strPPPoEPassword;
    // The older layout holds 15 characters a text: a longer one is cut there.
    if (ctx.NewPppoeLayout()) {
        if (user)
            PutFieldText(r.pppoe.szPPPoEUser, v.strPPPoEUser);
        if (password)
            PutFieldText(r.pppoe.szPPPoEPassword, v.strPPPoEPassword);
    } else {
        if (user)
            PutFieldText(r.pppoeOld.szPPPoEUser, v.strPPPoEUser);
        if (password)
            PutFieldText(r.pppoeOld.szPPPoEPassword, v.strPPPoEPassword);
    }
    return user || password;
}

// Validates a changed address or port before writing anything, then writes the differing fields
// and reports what the caller must send and where to reconnect.
IPSectionWrite WriteIPSection(const NetworkPageValues& v, const LoadedValues_Struct& loaded,
                              const SysCfgContext& ctx, SysCfgRecordSet& r) {
    IPSectionWrite w;
    const bool address = v.dwIPAddress != loaded.dwIPAddress;
    const bool port = v.dwWebPort != loaded.wWebPort;
    // A new address or port the device could not take is not written at all.
    if ((address && !IsUsableDeviceAddress(v.dwIPAddress)) ||
        (port && (v.dwWebPort < 1 || v.dwWebPort > 65535))) {
        w.fRefused = TRUE;
        return w;
    }
    // Refusal returns before this point, so a refused page leaves the IP record unchanged.
    SYSCFG_IP& ip = r.ip;
    if (address) {
        PutAddress(ip.bIPAddress, v.dwIPAddress);
        // The reconnect name is the new address formatted from the octets just stored.
        w.newServerName = netaddr::Format(ip.bIPAddress);
    }
    if (v.dwGateway != loaded.dwGateway)
        PutAddress(ip.bGateway, v.dwGateway);
    if (v.dwNetMask != loaded.dwNetMask)
        PutAddress(ip.bNetMask, v.dwNetMask);
    if (port) {
        ip.wWebPort = WORD(v.dwWebPort);
        w.newWebPort = WORD(v.dwWebPort);
    }
    // Gateway and mask are written without any check, unlike address and port.
    if (address || port || v.dwGateway != loaded.dwGateway || v.dwNetMask != loaded.dwNetMask) {
        w.fSend = TRUE;
        w.fAddressChanged = TRUE;
    }
    // A new IP type replaces any name set above: type 0 takes the stored static address, type 1
    // the DDNS domain even when empty, and type 2 the domain only when nonempty.
    if (v.bIPType != loaded.bIPType) {
        ip.bIPType = v.bIPType;
        w.fSend = TRUE;
        w.fAddressChanged = TRUE;
        const std::string domain = FieldText(r.smtp.szDDNSDomain);
        w.newServerName.reset();
        if (v.bIPType == 0)
            w.newServerName = netaddr::Format(ip.bIPAddress);
        else if (v.bIPType == 1 || !domain.empty())
            w.newServerName = domain;
        // The domain is where the client reconnects: only a host name is taken.
        if (w.newServerName && v.bIPType != 0 && !IsHostName(*w.newServerName))
            w.newServerName.reset();
    }
    // On these DVRs the section is sent whenever this runs, even when no IP field differs; the bit
    // rate is written only when it changed.
    if (ctx.IsDvr() && ctx.AtLeast("3000")) {
        if (v.dwBitRate != loaded.dwBitRate)
            ip.bBitRate = BYTE(v.dwBitRate);
        w.fSend = TRUE;
    }
    return w;
}

// Returns the whole set of current values with four change flags, or nothing when the page is
// inactive or no group changed.
CgiParameters DvrDateParameters(const DvrDatePageValues& v) {
    if (!v.fActive)
        return {};
    const DvrDate_Struct& c = v.current;
    const DvrDate_Struct& l = v.loaded;
    // The day of week is not compared, so changing only it produces no request.
    const int chDate = c.iYear != l.iYear || c.iMonth != l.iMonth || c.iDay != l.iDay || c.iHour != l.iHour ||
                       c.iMinute != l.iMinute || c.iSecond != l.iSecond;
    const int chFormat = c.iFormat != l.iFormat;
    const int chDaylight = c.iDaylightSaving != l.iDaylightSaving;
    const int chDaylightTime =
        c.iStartWeekIndex != l.iStartWeekIndex || c.iStartDayOfWeek != l.iStartDayOfWeek ||
        c.iStartMonth != l.iStartMonth || c.iEndWeekIndex != l.iEndWeekIndex ||
        c.iEndDayOfWeek != l.iEndDayOfWeek || c.iEndMonth != l.iEndMonth || c.iStartHour != l.iStartHour ||
        c.iStartMinute != l.iStartMinute || c.iEndHour != l.iEndHour || c.iEndMinute != l.iEndMinute ||
        c.iAdjustHour != l.iAdjustHour || c.iAdjustMinute != l.iAdjustMinute;
    if (!(chDate || chFormat || chDaylight || chDaylightTime))
        return {};
    return {
        {"YEAR", c.iYear},
        {"MONTH", c.iMonth},
        {"DAY", c.iDay},
        {"DAYOFWEEK", c.iDayOfWeek},
        {"HOUR", c.iHour},
        {"MINUTE", c.iMinute},
        {"SECOND", c.iSecond},
        {"FORMAT", c.iFormat},
        {"DAYLIGHTSAVING", c.iDaylightSaving},
        {"CHDATE", chDate},
        {"CHFORMAT", chFormat},
        {"CHDAYLIGHT", chDaylight},
        {"CHDAYLIGHTTIME", chDaylightTime},
        {"STARTWEEKINDEX", c.iStartWeekIndex},
        {"STARTDAYOFWEEK", c.iStartDayOfWeek},
        {"STARTMONTH", c.iStartMonth},
        {"STARTHOUR", c.iStartHour},
        {"STARTMINUTE", c.iStartMinute},
        {"ENDWEEKINDEX", c.iEndWeekIndex},
        {"ENDDAYOFWEEK", c.iEndDayOfWeek},
        {"ENDMONTH", c.iEndMonth},
        {"ENDHOUR", c.iEndHour},
        {"ENDMINUTE", c.iEndMinute},
        {"ADJUSTHOUR", c.iAdjustHour},
        {"ADJUSTMINUTE", c.iAdjustMinute},
    };
}

// An active page always gets parameters: each row sends its flag, and its value only when it
// changed.
CgiParameters RecordSettingParameters(const RecordSettingPageValues& v) {
    if (!v.fActive)
        return {};
    const RecordSetting_Struct& c = v.current;
    const RecordSetting_Struct& l = v.loaded;
    struct Row {
        const char* flag;
        const char* name;
        int current, loaded;
    };
    const Row rows[] = {
        {"CHMANUALREC", "MANUAL", c.iManual, l.iManual},
        {"CHEVENTREC", "EVENT", c.iEvent, l.iEvent},
        {"CHTIMERREC", "TIMER", c.iTimer, l.iTimer},
        {"CHOV", "OVERWRITE", c.iOverwrite, l.iOverwrite},
        {"CHQT", "QUALITY", c.iQuality, l.iQuality},
        {"CHRECMODE", "RECMODE", c.iRecMode, l.iRecMode},
        {"CHMOTIONRATE", "MOTIONRATETYPE", c.iMotionRate, l.iMotionRate},
        {"CHMANUALRATE", "MANUALRATETYPE", c.iManualRate, l.iManualRate},
        {"CHTIMERRATE", "TIMERRATETYPE", c.iTimerRate, l.iTimerRate},
    };
    CgiParameters p;
    for (const Row& row : rows) {
        if (row.current != row.loaded) {
            // For example, quality changed from 1 to 2 gives CHQT=1 and QUALITY=2; an unchanged
            // quality gives CHQT=0 alone.
            p.emplace_back(row.flag, 1);
            p.emplace_back(row.name, row.current);
        } else {
            p.emplace_back(row.flag, 0);
        }
    }
    // These two follow the rows in every request, whether or not any row changed.
    p.emplace_back("CHIPSSHARE", 1);
    p.emplace_back("RECORDFIX", c.iRecordFix);
    return p;
}
