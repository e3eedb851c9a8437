// The section writers' encoding and the loading of the loaded values, on
// records of their own (no device): what lands in which bytes, and which
// sections go out in which order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config/SysCfgFieldText.h"
#include "core/config/SysCfgSections.h"
#include "core/session/App_Struct.h"
#include "services/config/LoadedValues.h"
#include "services/config/SectionWriters.h"

namespace {

// Builds a context from a device family, a firmware text and a feature mask, with the mask zero
// unless given. The writers and loaders use it to choose fields and section orders.
SysCfgContext Context(DeviceFamily family, const char* firmware, DWORD features = 0) {
    SysCfgContext ctx;
    ctx.family = family;
    ctx.firmware = firmware;
    ctx.featureMask = features;
    return ctx;
}

// Holds one set of records and the record set taken from it. `r` is declared after `records`, so
// it is made from records that already exist. Writes through `r` are checked on `records`. Fields
// set on `records` before `Load` show up in `loaded`.
struct Fixture {
    SysCfgRecords records;
    SysCfgRecordSet r = records.Set();
    LoadedValues_Struct loaded;
    // Loads with a default video setting and zero for the two numeric arguments. Every test here
    // then compares against the values read back this way.
    void Load(const SysCfgContext& ctx) { LoadConfigValues(ctx, r, VideoSetting_Struct{}, 0, 0, loaded); }
};

// The field is filled with 'x' first, so the later checks also show that the bytes past the text
// are overwritten.
TEST(FieldText, CutsOnAWholeCharacterAndKeepsTheTerminator) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    PutFieldText(field, "abcdefghij");
    // Ten characters into eight bytes keeps seven and leaves the last byte for the terminator.
    EXPECT_EQ(std::string(field), "abcdefg");
    // "é" is two bytes: seven bytes would split it.
    PutFieldText(field, "abcdeé");
    EXPECT_EQ(std::string(field), "abcdeé");
    // "abcdefé" is eight bytes: "é" would take bytes 7 and 8, leaving no room for the terminator.
    // So the whole character is dropped, and bytes 7 and 8 become zero over the earlier 'x'.
    PutFieldText(field, "abcdefé");
    EXPECT_EQ(std::string(field), "abcdef");
    EXPECT_EQ(field[6], 0);
    EXPECT_EQ(field[7], 0);
    // The array has no terminator, so FieldText stops at the array's four bytes instead of reading
    // past them.
    const char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(FieldText(full), "abcd");
}

// Each case gives the list of sections the writer returns, in send order. One section means the
// firmware keeps no continuation. Two means the last 4 of the 19 characters go into a second
// section.
TEST(SectionWriters, MailContinuationGoesWhereTheFirmwareKeepsIt) {
    const std::string sender = "operator.one@ex.com"; // 19 characters
    struct Case {
        DeviceFamily family;
        const char* firmware;
        SectionList sent;
    } cases[] = {
        {DeviceFamily::Dvr, "1030", {SYSCFG_OPT_SMTP, SYSCFG_OPT_SNTP}},
        {DeviceFamily::Dvr, "1026", {SYSCFG_OPT_SMTP}},
        {DeviceFamily::K32R, "1005", {SYSCFG_OPT_SMTP, SYSCFG_OPT_SYSTEM}},
        {DeviceFamily::K40T, "1002", {SYSCFG_OPT_SMTP}},
    };
    for (const Case& c : cases) {
        Fixture f;
        const SysCfgContext ctx = Context(c.family, c.firmware);
        f.Load(ctx);
        MailPageValues v;
        v.strSender = sender;
        // The firmware text is streamed with a failure, so the case that failed can be seen.
        EXPECT_EQ(WriteMailSections(v, f.loaded, ctx, f.r), c.sent) << c.firmware;
        if (c.sent.size() == 1) {
            // With no continuation, only the first 15 characters are kept and ".com" is lost.
            EXPECT_EQ(FieldText(f.records.smtp.szMailFrom), sender.substr(0, 15)); // cut to the field
            continue;
        }
        EXPECT_EQ(FieldText(f.records.smtp.szMailFrom), "operator.one@ex");
        // Dvr firmware keeps the continuation in the SNTP server field; the other family here uses
        // the system section's extension field.
        const std::string rest = c.family == DeviceFamily::Dvr ? FieldText(f.records.sntp.szSNTPServer)
                                                               : FieldText(f.records.system.szMailFromExt);
        EXPECT_EQ(rest, ".com");
        // Read back as the whole address.
        LoadedValues_Struct again;
        // A second load from the same records joins the 15-character head and ".com" back into all
        // 19 characters.
        LoadConfigValues(ctx, f.r, VideoSetting_Struct{}, 0, 0, again);
        EXPECT_EQ(again.strMailFrom, sender);
    }
}

// The title is put into the system record before loading, so `loaded` carries it. The sender write
// then has to keep it, even though both live in the same system section.
TEST(SectionWriters, ASenderChangeKeepsTheTwoChannelServersTitle) {
    Fixture f;
    const SysCfgContext ctx = Context(DeviceFamily::K32R, "1010");
    PutFieldText(f.records.system.szTitle, "FrontDoor");
    f.Load(ctx);
    MailPageValues v;
    v.strSender = "a.very.long.sender.address@example.org"; // 38 characters
    EXPECT_EQ(WriteMailSections(v, f.loaded, ctx, f.r), (SectionList{SYSCFG_OPT_SMTP, SYSCFG_OPT_SYSTEM}));
    EXPECT_EQ(FieldText(f.records.system.szTitle), "FrontDoor");
    // Of 38 characters, the first 15 are "a.very.long.sen" and the next 15 are "der.address@exa".
    // The continuation also holds only 15, so "mple.org" is stored nowhere.
    EXPECT_EQ(FieldText(f.records.system.szMailFromExt, 16), "der.address@exa"); // 15 after the first 15
    // The title written after the sender leaves the continuation whole.
    GeneralPageValues g{"Yard", "", ""};
    // The general page writes through the same record set, after the mail page has written it.
    WriteGeneralSections(g, f.loaded, ctx, f.r, nullptr);
    EXPECT_EQ(FieldText(f.records.system.szMailFromExt, 16), "der.address@exa");
}

// A sender whose 15th byte falls inside a character is split at the byte, so
// that the reader, which joins the continuation only to a full 15 bytes, gets
// it back whole.
TEST(SectionWriters, ASenderSplitInsideACharacterReadsBackWhole) {
    // Fourteen ASCII letters put the two bytes of "é" at positions 15 and 16. So a 15-byte head
    // ends in the middle of the character.
    const std::string sender = "abcdefghijklmn\xC3\xA9@ex.org"; // "é" takes bytes 15 and 16
    for (const SysCfgContext& ctx : {Context(DeviceFamily::Dvr, "1027"), Context(DeviceFamily::K77S, "1003"),
                                     Context(DeviceFamily::K32R, "1010")}) {
        Fixture f;
        f.Load(ctx);
        MailPageValues v;
        v.strSender = sender;
        // ASSERT stops the loop body here, because the byte checks below mean nothing unless a
        // continuation was written.
        ASSERT_EQ(WriteMailSections(v, f.loaded, ctx, f.r).size(), 2u) << ctx.firmware;
        // Exactly 15 bytes: unlike PutFieldText, which would keep only the 14 whole characters,
        // the head keeps the first byte of "é".
        EXPECT_EQ(FieldText(f.records.smtp.szMailFrom).size(), 15u) << ctx.firmware;
        LoadedValues_Struct again;
        LoadConfigValues(ctx, f.r, VideoSetting_Struct{}, 0, 0, again);
        // Every one of the three families gets the sender back whole.
        EXPECT_EQ(again.strMailFrom, sender) << ctx.firmware;
    }
}

// Ticking the automatic time server empties the server field.
TEST(SectionWriters, AutomaticTimeServerEmptiesTheField) {
    Fixture f;
    PutFieldText(f.records.sntp.szSNTPServer, "time.example.org");
    f.Load(Context(DeviceFamily::K40T, "1060"));
    // The loaded state must have automatic off, so that ticking it in `v` below is a real change.
    ASSERT_EQ(f.loaded.bAutoSNTP, 0);
    // A time zone of -1 leaves the zone alone (see TimeZoneOfMinusOneChangesNothing), so the
    // change to automatic is the only one.
    SNTPPageValues v{1, f.loaded.strSNTPServer, -1, f.loaded.bTimeMode};
    EXPECT_EQ(WriteSNTPSection(v, f.loaded, f.r), SectionList{SYSCFG_OPT_SNTP});
    EXPECT_EQ(FieldText(f.records.sntp.szSNTPServer), "");
    // The second write still returns the SNTP section. With automatic on, typed server text is
    // ignored rather than stored.
    v.strServer = "other.example.org"; // a server text typed while automatic is chosen
    EXPECT_EQ(WriteSNTPSection(v, f.loaded, f.r), SectionList{SYSCFG_OPT_SNTP});
    EXPECT_EQ(FieldText(f.records.sntp.szSNTPServer), "");
    char field[4] = {'x', 'x', 'x', 'x'};
    // An empty view also clears the field, so FieldText sees an empty string where four 'x' stood.
    PutFieldText(field, std::string_view());
    EXPECT_EQ(FieldText(field), "");
}

// Every page's values are taken straight from `loaded`, so none differ from the records. For every
// family, each writer must then report nothing to send.
TEST(SectionWriters, NothingChangedSendsNothing) {
    for (DeviceFamily family :
         {DeviceFamily::Dvr, DeviceFamily::K32R, DeviceFamily::K40T, DeviceFamily::K77S}) {
        Fixture f;
        PutFieldText(f.records.ftp.szFTPServer, "ftp.example.org");
        // Non-default values in the FTP, IP and alarm records make the round trip meaningful;
        // all-zero records would also pass with defaults.
        f.records.ip.bIPAddress[0] = 192;
        f.records.ip.wWebPort = 80;
        f.records.alarm.wAlarmDuration = 30;
        f.records.alarm.bPostNumber = 3;
        const SysCfgContext ctx = Context(family, "1060");
        f.Load(ctx);
        const LoadedValues_Struct& l = f.loaded;
        EXPECT_TRUE(
            WriteFTPSection({l.strFTPServer, l.strFTPUser, l.strFTPPassword, l.strFTPDirectory, l.wFTPPort},
                            l, f.r)
                .empty());
        AlarmPageValues alarm{l.bAlarmMethod, l.bImageResolution, l.bPostIndex, l.bAlarmVideoSource,
                              int(l.dwAlarmDuration)};
        EXPECT_TRUE(WriteAlarmSection(alarm, l, ctx, f.r).empty());
        NetworkPageValues n{l.dwIPAddress, l.dwGateway, l.dwNetMask,    l.wWebPort,
                            l.bIPType,     l.dwBitRate, l.strPPPoEUser, l.strPPPoEPassword};
        // PPPoE reports a plain bool, and IP reports a struct whose `fSend` says whether the
        // section goes out.
        EXPECT_FALSE(WritePPPoESection(n, l, ctx, f.r));
        EXPECT_FALSE(WriteIPSection(n, l, ctx, f.r).fSend);
    }
}

TEST(SectionWriters, FtpTextsOverTheirLimitAreLeftOut) {
    Fixture f;
    f.Load(Context(DeviceFamily::K40T, "1060"));
    FTPPageValues v;
    // 32 characters is one over the directory's limit. The directory is left empty while the
    // server and port in the same section are still written.
    v.strDirectory = std::string(32, 'd'); // one over
    v.strServer = "ftp.example.org";
    v.wPort = 2121;
    EXPECT_EQ(WriteFTPSection(v, f.loaded, f.r), SectionList{SYSCFG_OPT_FTP});
    EXPECT_EQ(FieldText(f.records.ftp.szFTPDirectory), "");
    EXPECT_EQ(FieldText(f.records.ftp.szFTPServer), "ftp.example.org");
    EXPECT_EQ(int(f.records.ftp.wFTPPort), 2121);
}

// The same provider index stores a different name depending on the feature mask: index 1 becomes
// "vantelo" with 0x200, "pelliqua" with 0x80 and "dyndns" with neither. Indexes 2 and 3 do not
// depend on the mask here.
TEST(SectionWriters, DdnsProviderNameFollowsTheCustomerBuild) {
    struct Case {
        DWORD features;
        DWORD index;
        const char* stored;
    } cases[] = {{0x200, 1, "vantelo"},
                 {0x80, 1, "pelliqua"},
                 {0, 1, "dyndns"},
                 {0, 2, "statdns"},
                 {0, 3, "pelliqua"}};
    for (const Case& c : cases) {
        Fixture f;
        const SysCfgContext ctx = Context(DeviceFamily::Dvr, "1060", c.features);
        // "custom" is stored first, so every case shows the name being overwritten.
        PutFieldText(f.records.smtp.szDDNSSystemName, "custom");
        f.Load(ctx);
        DDNSPageValues v;
        v.dwProvider = c.index;
        EXPECT_EQ(WriteDDNSSections(v, f.loaded, ctx, f.r), SectionList{SYSCFG_OPT_SMTP});
        EXPECT_EQ(FieldText(f.records.smtp.szDDNSSystemName), c.stored);
    }
    // A DNS change goes before the SMTP change.
    Fixture f;
    const SysCfgContext ctx = Context(DeviceFamily::K32R, "1060");
    f.Load(ctx);
    DDNSPageValues v;
    // The address is stored high byte first: 0x08080404 gives bytes 8, 8, 4, 4.
    v.dwDNSServer = 0x08080404;
    v.dwDDNSOn = 1;
    EXPECT_EQ(WriteDDNSSections(v, f.loaded, ctx, f.r), (SectionList{SYSCFG_OPT_DNS, SYSCFG_OPT_SMTP}));
    EXPECT_EQ(f.records.dns.bDNSServer[0], 8);
    EXPECT_EQ(f.records.dns.bDNSServer[3], 4);
}

TEST(SectionWriters, NetworkChangesAndTheirPendingAddress) {
    Fixture f;
    const SysCfgContext ctx = Context(DeviceFamily::K40T, "1060");
    const BYTE address[4] = {10, 1, 2, 3};
    std::memcpy(f.records.ip.bIPAddress, address, 4);
    f.records.ip.wWebPort = 80;
    f.Load(ctx);
    // The fields are, in order: address, gateway, mask, web port, IP type, bit rate, PPPoE user
    // and password. Only the port changes here, 80 to 8080, and the result still has
    // fAddressChanged set.
    NetworkPageValues v{f.loaded.dwIPAddress, 0, 0, 8080, 0, 0, "", ""};
    IPSectionWrite w = WriteIPSection(v, f.loaded, ctx, f.r);
    EXPECT_TRUE(w.fSend);
    EXPECT_TRUE(w.fAddressChanged);
    EXPECT_EQ(w.newWebPort, std::optional<WORD>(8080));
    EXPECT_FALSE(w.newServerName);
    EXPECT_EQ(int(f.records.ip.wWebPort), 8080);

    // Refused: a port outside 1..65535, an address no device can take.
    for (const NetworkPageValues& bad : {NetworkPageValues{f.loaded.dwIPAddress, 0, 0, 70000, 0, 0, "", ""},
                                         NetworkPageValues{f.loaded.dwIPAddress, 0, 0, 0, 0, 0, "", ""},
                                         NetworkPageValues{0x7F000001, 0, 0, 80, 0, 0, "", ""},
                                         NetworkPageValues{0xE0000001, 0, 0, 80, 0, 0, "", ""}}) {
        // Each bad value gets fresh records, so a refusal is checked against an untouched record
        // rather than one an earlier case changed.
        Fixture g;
        g.records.ip.wWebPort = 80;
        std::memcpy(g.records.ip.bIPAddress, address, 4);
        g.Load(ctx);
        const SYSCFG_IP before = g.records.ip;
        EXPECT_TRUE(WriteIPSection(bad, g.loaded, ctx, g.r).fRefused);
        // The raw bytes are compared, so a refusal must leave every byte of the IP record as it
        // was, not only the fields checked by name.
        EXPECT_EQ(std::memcmp(before.bytes, g.records.ip.bytes, sizeof before.bytes), 0);
    }

    // DHCP with an empty DDNS domain: no pending address; PPPoE takes the domain.
    Fixture h;
    h.Load(ctx);
    // IP type 2 with no DDNS domain gives a section to send but no new server name.
    NetworkPageValues dhcp{0, 0, 0, 0, 2, 0, "", ""};
    w = WriteIPSection(dhcp, h.loaded, ctx, h.r);
    EXPECT_TRUE(w.fSend);
    EXPECT_FALSE(w.newServerName);
    // The domain is put into the records after `h` was loaded. The writer still returns it, so the
    // name is taken from the record set at write time, not from `loaded`.
    PutFieldText(h.records.smtp.szDDNSDomain, "cam.example.net");
    NetworkPageValues pppoe{0, 0, 0, 0, 1, 0, "", ""};
    w = WriteIPSection(pppoe, h.loaded, ctx, h.r);
    EXPECT_EQ(w.newServerName, std::optional<std::string>("cam.example.net"));

    // DVR firmware 3000 sends IP whatever changed.
    Fixture d;
    // Values all zero on fresh records still send the section for this firmware. The address is
    // not counted as changed.
    const SysCfgContext dvr = Context(DeviceFamily::Dvr, "3000");
    d.Load(dvr);
    NetworkPageValues same{0, 0, 0, 0, 0, 0, "", ""};
    w = WriteIPSection(same, d.loaded, dvr, d.r);
    EXPECT_TRUE(w.fSend);
    EXPECT_FALSE(w.fAddressChanged);
}

TEST(SectionWriters, PppoeTextsStayInsideTheOlderLayout) {
    Fixture f;
    // Firmware 1051 writes the older PPPoE record. A 31-character user keeps only its first 15,
    // and the password fits whole.
    const SysCfgContext ctx = Context(DeviceFamily::Dvr, "1051");
    f.Load(ctx);
    NetworkPageValues v;
    v.strPPPoEUser = std::string(31, 'u');
    v.strPPPoEPassword = "secret";
    EXPECT_TRUE(WritePPPoESection(v, f.loaded, ctx, f.r));
    EXPECT_EQ(FieldText(f.records.pppoeOld.szPPPoEUser), std::string(15, 'u'));
    EXPECT_EQ(FieldText(f.records.pppoeOld.szPPPoEPassword), "secret");
    for (BYTE b : f.records.pppoe.bytes)
        EXPECT_EQ(b, 0); // the newer layout's record is untouched
}

// Zone 26 is stored first so that -1 can be seen to keep it. Neither the SNTP writer nor
// StoreSyncTimeSection returns anything for it.
TEST(SectionWriters, TimeZoneOfMinusOneChangesNothing) {
    Fixture f;
    f.records.sntp.bTimeZone = 26;
    f.Load(Context(DeviceFamily::K40T, "1060"));
    SNTPPageValues v{f.loaded.bAutoSNTP, f.loaded.strSNTPServer, -1, f.loaded.bTimeMode};
    EXPECT_TRUE(WriteSNTPSection(v, f.loaded, f.r).empty());
    EXPECT_TRUE(StoreSyncTimeSection(v, f.r).empty());
    v.iTimeZone = 18; // (GMT-03:30) Newfoundland
    EXPECT_EQ(WriteSNTPSection(v, f.loaded, f.r), SectionList{SYSCFG_OPT_SNTP});
    EXPECT_EQ(f.records.sntp.bTimeZone, 18);
    // A zone behind GMT stores both hour and minute as negative numbers, -3 and -30, not -3 and
    // +30.
    EXPECT_EQ(int(f.records.sntp.cGMTHour), -3);
    EXPECT_EQ(int(f.records.sntp.cGMTMinute), -30);
}

// An active page yields every parameter in a fixed order, whether or not it changed. RECORDFIX
// takes the current value 2, not the loaded 1. An inactive page yields none.
TEST(SectionWriters, RecordSettingGoesOutEvenUnchanged) {
    RecordSettingPageValues v;
    v.fActive = TRUE;
    v.current.iRecordFix = 2;
    v.loaded.iRecordFix = 1;
    v.current.iQuality = 3;
    const CgiParameters p = RecordSettingParameters(v);
    std::string text;
    // Joins the pairs as "name=value&" in list order, so the expected text also checks the order.
    for (const auto& [name, value] : p)
        text += name + "=" + std::to_string(value) + "&";
    EXPECT_EQ(text,
              "CHMANUALREC=0&CHEVENTREC=0&CHTIMERREC=0&CHOV=0&CHQT=1&QUALITY=3&CHRECMODE=0&CHMOTIONRATE=0&"
              "CHMANUALRATE=0&CHTIMERRATE=0&CHIPSSHARE=1&RECORDFIX=2&");
    v.fActive = FALSE;
    EXPECT_TRUE(RecordSettingParameters(v).empty());
}

TEST(SectionWriters, DateGoesOutOnlyWhenSomethingChanged) {
    DvrDatePageValues v;
    v.fActive = TRUE;
    v.current.iYear = v.loaded.iYear = 2026;
    // Equal current and loaded values give an empty list.
    EXPECT_TRUE(DvrDateParameters(v).empty());
    // A change to the adjust minute alone sends all 25 parameters. CHDAYLIGHTTIME is raised while
    // CHDATE stays 0.
    v.current.iAdjustMinute = 30;
    const CgiParameters p = DvrDateParameters(v);
    ASSERT_EQ(p.size(), 25u);
    EXPECT_EQ(p[0].first, "YEAR");
    EXPECT_EQ(p[9], (std::pair<std::string, int>("CHDATE", 0)));
    EXPECT_EQ(p[12], (std::pair<std::string, int>("CHDAYLIGHTTIME", 1)));
    EXPECT_EQ(p[24], (std::pair<std::string, int>("ADJUSTMINUTE", 30)));
}

TEST(SectionWriters, AccountSlotsAndPeripheralLinks) {
    Fixture f;
    // Slot 1 starts with a name, level 10 and life time 60, and three users are allowed.
    f.records.secure.bMaxUser = 3;
    f.records.secure.bUserLevel[1] = 10;
    f.records.secure.iLifeTime[1] = 60;
    PutFieldText(f.records.secure.szUserName[1], "old");
    f.Load(Context(DeviceFamily::K32R, "1060"));
    Account_Struct accounts[5];
    // DWORD(-1) is stored in the signed life time field as -1.
    accounts[0] = {TRUE, 30, DWORD(-1), "admin", "pw"};
    AccountPageValues v{TRUE, 3};
    // accounts[1] is left default, which frees slot 1: only its name is cleared.
    EXPECT_EQ(WriteAccountSection(v, accounts, f.loaded, f.r), SectionList{SYSCFG_OPT_SECURE});
    EXPECT_EQ(FieldText(f.records.secure.szUserName[0]), "admin");
    EXPECT_EQ(int(f.records.secure.iLifeTime[0]), -1);
    EXPECT_EQ(FieldText(f.records.secure.szUserName[1]), ""); // freed; level and life time stay
    EXPECT_EQ(f.records.secure.bUserLevel[1], 10);
    EXPECT_EQ(int(f.records.secure.iLifeTime[1]), 60);

    // Only the first device's baud index changes, to 6, which is stored as 115200 in iBaudRate[0].
    PeripheralPageValues p{
        f.loaded.dwPeri1ID,  f.loaded.dwPeri2ID, f.loaded.dwPeri1Model, f.loaded.dwPeri2Model, 6,
        f.loaded.dwPeri2Baud};
    // `linked` starts TRUE and comes back FALSE, so the writer sets it either way rather than only
    // raising it.
    BOOL linked = TRUE;
    EXPECT_EQ(WritePeripheralSection(p, f.loaded, f.r, &linked), SectionList{SYSCFG_OPT_PERI});
    EXPECT_FALSE(linked); // a baud rate alone does not change the linked devices
    EXPECT_EQ(int(f.records.peri.iBaudRate[0]), 115200);
    // A second device model of index 10 is stored as model code 25 and reports the linked devices
    // as changed.
    p.dwPeri2Model = 10;
    EXPECT_EQ(WritePeripheralSection(p, f.loaded, f.r, &linked), SectionList{SYSCFG_OPT_PERI});
    EXPECT_TRUE(linked);
    EXPECT_EQ(f.records.peri.bModel[1], 25);
}

TEST(LoadedValues, MappingsOfTheSections) {
    Fixture f;
    const SysCfgContext dvr = Context(DeviceFamily::Dvr, "1060");
    // On Dvr a duration of 20 seconds loads as index 2, and post number 0 loads as index 0.
    f.records.alarm.wAlarmDuration = 20;
    f.records.alarm.bPostNumber = 0;
    // "statdns" loads as provider 2, the same index that stores "statdns" in the writer test.
    PutFieldText(f.records.smtp.szDDNSSystemName, "statdns");
    // The title loads as only its first 8 characters.
    PutFieldText(f.records.system.szTitle, "Warehouse1");
    PutFieldText(f.records.ftp.szFTPUser, std::string(15, 'f'));
    // A password that fills its whole field with no terminator is over its limit and loads as
    // empty. A verify user filled the same way loads as 31 characters.
    std::memset(f.records.ftp.szFTPPassword, 'p', sizeof f.records.ftp.szFTPPassword); // no terminator
    std::memset(f.records.smtp.szVerifyUser, 'v', sizeof f.records.smtp.szVerifyUser);
    f.Load(dvr);
    EXPECT_EQ(f.loaded.dwAlarmDuration, 2u);
    EXPECT_EQ(f.loaded.bPostIndex, 0);
    EXPECT_EQ(f.loaded.dwDDNSProvider, 2u);
    EXPECT_EQ(f.loaded.strTitle, "Warehous");
    EXPECT_EQ(f.loaded.strFTPUser, std::string(15, 'f'));
    EXPECT_EQ(f.loaded.strFTPPassword, ""); // over its limit: shown empty
    EXPECT_EQ(f.loaded.strVerifyUser, std::string(31, 'v'));
    // Loading writes the terminator into the record itself, not only into the loaded copy.
    EXPECT_EQ(f.records.smtp.szVerifyUser[31], 0); // forced in the record itself
    const SysCfgContext server = Context(DeviceFamily::K40T, "1060");
    // On K40T, 3 and 7 seconds both give index 0, 1800 gives 4 and 0xFFFF gives 5. The fallback 9
    // is not used for them.
    for (auto [seconds, index] : {std::pair<WORD, DWORD>{3, 0}, {1800, 4}, {0xFFFF, 5}, {7, 0}})
        EXPECT_EQ(AlarmDurationToIndex(server, seconds, 9), index);
    // For the Other family, 15 seconds gives back the fallback 9.
    EXPECT_EQ(AlarmDurationToIndex(Context(DeviceFamily::Other, "1060"), 15, 9), 9u);
    // Index 5 on K40T goes back to 0xFFFF, so that index round-trips. Dvr index 7 gives 5 seconds.
    EXPECT_EQ(AlarmDurationFromIndex(server, 5), 0xFFFF);
    EXPECT_EQ(AlarmDurationFromIndex(dvr, 7), 5);
}

} // namespace
