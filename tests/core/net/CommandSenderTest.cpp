// The command sender, the request builder and the configuration sections
// against the simulated device.
#include <gtest/gtest.h>

#include <cstring>

#include "core/SimDevice.h"
#include "core/config/SysCfg.h"
#include "core/config/SysCfgSections.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/HttpExchange.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/LoginReply.h"
#include "support/CoreSession.h"

using namespace coretest;

namespace {

// The exact User-Agent line the requests carry; the RequestBytes comparisons include it verbatim.
const char* kAgent =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n";

class CommandSenderTest : public SimDeviceTest {
  protected:
    // Logs in with the sender itself; the session id then travels as Cookie.
    std::string LogIn() { return testsupport::LogInWithSender(); }
    // Sends r's command id and text with no extra body. The status size is passed only when a
    // record is given, and buffer and length may be null when no reply is wanted.
    BOOL Send(const CCGIRequest& r, CommandStatus_Struct* status, BYTE* buffer, DWORD* length) {
        return QuiloSendCommand(r.CommandID(), r.GetBuffer(), r.GetLength(), nullptr, 0, status,
                                status ? sizeof *status : 0, buffer, length, 15, 15, 0);
    }
};

} // namespace

// Parameters are appended in call order as name=value, joined by & after a ?, with integers in
// decimal including a minus sign. Reset drops them all, so the next parameter starts with ? again.
TEST(CCGIRequest, JoinsParametersAndStartsAgainAfterReset) {
    CCGIRequest r(CGI_GETDEVICEINFO);
    EXPECT_EQ(r.URL(), "/Getdeviceinfo.cgi");
    r.AddParameter("Cookie", "abc123");
    r.AddParameter("RES", 0);
    r.AddParameter("QUA", 1);
    EXPECT_EQ(r.URL(), "/Getdeviceinfo.cgi?Cookie=abc123&RES=0&QUA=1");
    EXPECT_EQ(r.ParamCount(), 3);
    // GetLength is the URL's length in bytes, without a terminator.
    EXPECT_EQ(r.GetLength(), r.URL().size());
    r.Reset();
    r.AddParameter("RES", -1);
    EXPECT_EQ(r.URL(), "/Getdeviceinfo.cgi?RES=-1");
}

TEST(CCGIRequest, RefusesTextThatWouldChangeTheRequest) {
    // Spaces, &, #, CR, LF, tab and DEL are refused in both values and names. A refused value
    // leaves the URL as it was and marks the request invalid.
    for (const char* bad : {"a b", "a&Level=30", "x#y", "line\r\nHost: evil", "tab\there", "\x7f"}) {
        CCGIRequest r(CGI_LOGIN);
        EXPECT_FALSE(r.AddParameter("Username", bad)) << bad;
        EXPECT_FALSE(r.IsValid());
        EXPECT_EQ(r.URL(), "/Login.cgi");
        CCGIRequest n(CGI_LOGIN);
        EXPECT_FALSE(n.AddParameter(bad, "v"));
    }
    CCGIRequest ok(CGI_LOGIN);
    // @, =, ;, % and bytes above 127 are accepted as they stand.
    EXPECT_TRUE(ok.AddParameter("Password", "p@ss=w0rd;%41\xc3\xa9"));
    EXPECT_TRUE(ok.IsValid());
    // Command id 40 lies past the table, so the request is invalid from the start.
    CCGIRequest outside(40);
    EXPECT_FALSE(outside.IsValid());
}

TEST(CGICommandTable, RowsHoldTheirIdsAndPaths) {
    // Row i holds id i, so an id indexes the table directly, and CGICommandPath returns null past
    // the last id.
    for (size_t i = 0; i < kCGICommandCount; ++i)
        EXPECT_EQ(g_CGICommandTable[i].dwCommandID, i);
    EXPECT_STREQ(CGICommandPath(26), "/GetVersion.cgi");
    EXPECT_STREQ(CGICommandPath(39), "/SearchPlayBack.cgi");
    EXPECT_EQ(CGICommandPath(40), nullptr);
}

TEST(HttpExchange, ReadsStatusAndBodyLength) {
    // A status line without reason text still parses, and text that is not HTTP fails. The
    // Content-Length name is matched without regard to case and a missing header counts as 0. A
    // value too large to fit, or one with trailing characters, fails.
    EXPECT_EQ(ParseHttpStatus("HTTP/1.1 202 Accepted\r\n\r\n"), 202u);
    EXPECT_EQ(ParseHttpStatus("HTTP/1.1 200\r\n\r\n"), 200u);
    EXPECT_FALSE(ParseHttpStatus("garbage\r\n\r\n"));
    EXPECT_EQ(ParseContentLength("HTTP/1.1 200 OK\r\ncontent-length: 17\r\n\r\n"), 17u);
    EXPECT_EQ(ParseContentLength("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), 0u);
    EXPECT_EQ(ParseContentLength("HTTP/1.1 200 OK\r\n\r\n"), 0u);
    EXPECT_FALSE(ParseContentLength("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n"));
    EXPECT_FALSE(ParseContentLength("HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\n"));
}

TEST_F(CommandSenderTest, RequestBytesWithAndWithoutABody) {
    StartDevice();
    const std::string session = LogIn();
    // Drops the login request so that only the two requests below are captured.
    device->ClearRequests();
    CCGIRequest info(CGI_GETDEVICEINFO);
    info.AddParameter("Cookie", session);
    info.AddParameter("RES", 0);
    info.AddParameter("QUA", 1);
    BYTE reply[1024];
    DWORD length = sizeof reply;
    ASSERT_TRUE(Send(info, nullptr, reply, &length));
    EXPECT_GT(length, 0u);

    BYTE system[36];
    std::memset(system, 'S', sizeof system);
    system[35] = 0;
    ASSERT_TRUE(SetSysCfg(SYSCFG_OPT_SYSTEM, system, sizeof system, FALSE));

    auto requests = device->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(RequestBytes(requests[0]),
              "GET /Getdeviceinfo.cgi?Cookie=" + session +
                  "&RES=0&QUA=1 HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\n"
                  "Accept-Encoding: gzip, deflate\r\n" +
                  kAgent + "Host: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(RequestBytes(requests[1]), "GET /SetSysCfg.cgi?Option=SYSTEM&Cookie=" + session +
                                             " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\n"
                                             "Content-Length: 36\r\nAccept-Encoding: gzip, deflate\r\n" +
                                             kAgent + "Host: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n" +
                                             std::string(reinterpret_cast<char*>(system), sizeof system));
}

TEST_F(CommandSenderTest, ARefusalFillsTheStatusRecord) {
    StartDevice();
    // The device answers login with status 202. The send counts that as a failure, stores 202 in
    // the record and does not mark the reply as cut, and the same failure is reported when no
    // record is given.
    device->SetFaults({{"/Login.cgi", sim::FaultKind::Status, 202, 0}});
    CCGIRequest r(CGI_LOGIN);
    r.AddParameter("Username", "admin");
    r.AddParameter("Password", "1234");
    CommandStatus_Struct status;
    BYTE reply[1024];
    DWORD length = sizeof reply;
    EXPECT_FALSE(Send(r, &status, reply, &length));
    EXPECT_EQ(status.dwHttpStatus, 202u);
    EXPECT_FALSE(IsReplyCut(status));
    length = sizeof reply;
    EXPECT_FALSE(Send(r, nullptr, reply, &length));
}

TEST_F(CommandSenderTest, AReplyInThreePiecesIsReadWhole) {
    StartDevice();
    const std::string session = LogIn();
    // Split makes the device send every reply in three pieces. The sender must join them, so the
    // text starts with LIFETIME=, ends with ';', and length covers all of it.
    device->SetFaults({{"*", sim::FaultKind::Split, 0, 0}});
    CCGIRequest info(CGI_GETDEVICEINFO);
    info.AddParameter("Cookie", session);
    BYTE reply[1024] = {};
    DWORD length = sizeof reply;
    ASSERT_TRUE(Send(info, nullptr, reply, &length));
    std::string_view text = ReplyText(reply, length);
    EXPECT_EQ(text.size(), length);
    EXPECT_EQ(text.substr(0, 9), "LIFETIME=");
    EXPECT_EQ(text.back(), ';');
}

TEST_F(CommandSenderTest, ABodyCutOffMidwayFailsButKeepsWhatCame) {
    StartDevice();
    const std::string session = LogIn();
    CCGIRequest info(CGI_GETDEVICEINFO);
    info.AddParameter("Cookie", session);
    BYTE whole[1024];
    DWORD wholeLength = sizeof whole;
    ASSERT_TRUE(Send(info, nullptr, whole, &wholeLength));
    // The second request of the path is cut: half its body comes, then the
    // connection closes. Every caller hears a failure; one that passes a
    // status record also learns that the bytes it holds are a cut reply.
    for (bool withStatus : {true, false}) {
        SCOPED_TRACE(withStatus);
        // The fault is set anew each round, so in both rounds the first send after it comes back
        // whole.
        device->SetFaults({{"/Getdeviceinfo.cgi", sim::FaultKind::CloseMidBody, 0, 2}});
        CommandStatus_Struct status;
        BYTE reply[1024];
        DWORD length = sizeof reply;
        EXPECT_TRUE(Send(info, withStatus ? &status : nullptr, reply, &length));
        length = sizeof reply;
        EXPECT_FALSE(Send(info, withStatus ? &status : nullptr, reply, &length));
        // length is set to the bytes actually received, half the whole reply, and those bytes
        // match the start of the whole reply.
        EXPECT_EQ(length, wholeLength / 2);
        EXPECT_EQ(std::memcmp(reply, whole, length), 0);
        if (withStatus) {
            EXPECT_TRUE(IsReplyCut(status));
            // A cut reply has no HTTP status recorded.
            EXPECT_EQ(status.dwHttpStatus, 0u);
            // The same record on a whole reply no longer says cut.
            length = sizeof reply;
            EXPECT_TRUE(Send(info, &status, reply, &length));
            EXPECT_FALSE(IsReplyCut(status));
        }
    }
}

TEST_F(CommandSenderTest, ABodyLargerThanTheBufferFailsWithoutOverrun) {
    StartDevice();
    const std::string session = LogIn();
    CCGIRequest info(CGI_GETDEVICEINFO);
    info.AddParameter("Cookie", session);
    BYTE reply[32 + 8];
    std::memset(reply, 0xAB, sizeof reply);
    // length says only 32 bytes are available although the array has 40. The send fails, and the 8
    // guard bytes past 32 must keep their 0xAB fill.
    DWORD length = 32;
    EXPECT_FALSE(Send(info, nullptr, reply, &length));
    for (size_t i = 32; i < sizeof reply; ++i)
        EXPECT_EQ(reply[i], 0xAB);
}

TEST_F(CommandSenderTest, AnUnsafeURLIsNeverSent) {
    StartDevice();
    device->ClearRequests();
    BYTE reply[64];
    DWORD length = sizeof reply;
    // A raw URL containing a space or CR LF is refused without any request reaching the device.
    EXPECT_FALSE(
        QuiloSendCommand(0, "/Login.cgi?Username=a b", 0, nullptr, 0, nullptr, 0, reply, &length, 5, 5, 0));
    EXPECT_FALSE(
        QuiloSendCommand(0, "/Login.cgi?x=\r\n", 0, nullptr, 0, nullptr, 0, reply, &length, 5, 5, 0));
    EXPECT_TRUE(device->Requests().empty());
}

TEST_F(CommandSenderTest, APendingPortChangeWaitsForTheNext200) {
    StartDevice();
    LogIn();
    // A pending port and server change is applied only on a 200 reply. Under status 500 the flags
    // stay set and the target keeps the device's port, and the next successful send clears both
    // flags and moves the target to 8081.
    g_wNewWebPort = 8081;
    g_fNewWebPort = TRUE;
    g_strNewServerName = "127.0.0.1";
    g_fNewServerName = TRUE;
    device->SetFaults({{"*", sim::FaultKind::Status, 500, 0}});
    CCGIRequest version(CGI_GETVERSION);
    version.AddParameter("Cookie", GetSessionID());
    EXPECT_FALSE(Send(version, nullptr, nullptr, nullptr));
    EXPECT_TRUE(g_fNewWebPort.load());
    EXPECT_EQ(GetServerTarget().webPort, device->Port());
    device->SetFaults({});
    EXPECT_TRUE(Send(version, nullptr, nullptr, nullptr));
    EXPECT_FALSE(g_fNewWebPort.load());
    EXPECT_FALSE(g_fNewServerName.load());
    EXPECT_EQ(GetServerTarget().webPort, 8081);
}

TEST_F(CommandSenderTest, RebootReturnsAsSoonAsItIsSent) {
    StartDevice();
    LogIn();
    // Even while the device stalls, a reboot send returns TRUE instead of waiting for a reply.
    device->SetFaults({{"*", sim::FaultKind::Stall, 0, 0}});
    CCGIRequest reboot(CGI_REBOOT);
    reboot.AddParameter("Cookie", GetSessionID());
    EXPECT_TRUE(Send(reboot, nullptr, nullptr, nullptr));
}

TEST_F(CommandSenderTest, ALoginToAHostNameKeepsTheNameAndUsesTheAddress) {
    StartDevice();
    SetServerTarget("localhost", device->Port());
    LogIn();
    // The target keeps the host name as given and records the resolved address as serverName.
    ServerTarget t = GetServerTarget();
    EXPECT_EQ(t.hostName, "localhost");
    EXPECT_EQ(t.serverName, "127.0.0.1");
}

// Runs the section check once for each product family name given below.
class SectionTest : public CommandSenderTest, public ::testing::WithParamInterface<const char*> {};

// Fetches every section at once, then each listed section alone, and compares the bytes the
// all-at-once call stored for that option. K87R uses options 13 and 15 where the other families
// use 16.
TEST_P(SectionTest, AllFillsEveryRecordAsTheSingleSectionsDo) {
    StartDevice(GetParam());
    LogIn();
    App_Struct* a = g_lpApp;
    ASSERT_TRUE(GetSysCfg(SYSCFG_OPT_ALL, nullptr, 0));
    const bool server = std::string(GetParam()) != "K87R";
    std::vector<BYTE> options = server ? std::vector<BYTE>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 16}
                                       : std::vector<BYTE>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15};
    for (BYTE option : options) {
        // The section table's dwSize sets both the single fetch's buffer and the length compared.
        const DWORD size = g_SysCfgSections[option].dwSize;
        std::vector<BYTE> single(size, 0);
        ASSERT_TRUE(GetSysCfg(option, single.data(), size)) << g_SysCfgSections[option].lpszName;
        const BYTE* record = nullptr;
        // Maps each listed option number to the App_Struct record that the SYSCFG_OPT_ALL fetch
        // fills.
        switch (option) {
        case 0:
            record = a->m_SysCfgINF.bytes;
            break;
        case 1:
            record = a->m_SysCfgIP.bytes;
            break;
        case 2:
            record = a->m_SysCfgSECURE.bytes;
            break;
        case 3:
            record = a->m_SysCfgDNS.bytes;
            break;
        case 4:
            record = a->m_SysCfgSMTP.bytes;
            break;
        case 5:
            record = a->m_SysCfgFTP.bytes;
            break;
        case 6:
            record = a->m_SysCfgPPPOE.bytes;
            break; // current firmware: the newer layout
        case 7:
            record = a->m_SysCfgSYSTEM.bytes;
            break;
        case 8:
            record = a->m_SysCfgSNTP.bytes;
            break;
        case 10:
            record = a->m_SysCfgRS485.bytes;
            break;
        case 11:
            record = a->m_SysCfgALARM.bytes;
            break;
        case 12:
            record = a->m_SysCfgONLINE.bytes;
            break;
        case 13:
            record = a->m_SysCfgDVRLIVE.bytes;
            break;
        case 15:
            record = a->m_SysCfgDVRREC.bytes;
            break;
        case 16:
            record = a->m_SysCfgPERI.bytes;
            break;
        }
        EXPECT_EQ(std::memcmp(record, single.data(), size), 0) << g_SysCfgSections[option].lpszName;
    }
    // At least one byte of the ONLINE record must be non-zero.
    bool online = false;
    for (BYTE b : a->m_SysCfgONLINE.bytes)
        online |= b != 0;
    EXPECT_TRUE(online); // this session is logged in
}

INSTANTIATE_TEST_SUITE_P(Families, SectionTest, ::testing::Values("K87R", "K32R", "K77S", "K40T"));

TEST_F(CommandSenderTest, AllStoresEachFamilysLayoutAndOnlineRest) {
    StartDevice("K32R");
    g_lpApp->str_FWVersion = "1005"; // older than 1007: the older PPPOE record
    std::vector<BYTE> reply(1200);
    // The byte pattern wraps at 256, and since 7 shares no factor with 256 it does not repeat
    // within any 256 bytes, so each record's offset can be checked.
    for (size_t i = 0; i < reply.size(); ++i)
        reply[i] = BYTE(i * 7 + 1);
    ASSERT_TRUE(StoreAllSections(reply));
    // With firmware 1005 on K32R, the older PPPOE record starts after 44 + 24 + 196 + 12 + 440 +
    // 104 = 820 bytes and is 68 bytes long.
    EXPECT_EQ(std::memcmp(g_lpApp->m_SysCfgPPPOEOld.bytes, reply.data() + 44 + 24 + 196 + 12 + 440 + 104, 68),
              0);
    // PERI is read from offset 1120 and ONLINE from 1136. A 1200-byte reply leaves only 64 ONLINE
    // bytes, so bytes 64 to 239 are zero-filled.
    EXPECT_EQ(std::memcmp(g_lpApp->m_SysCfgPERI.bytes, reply.data() + 1120, 16), 0);
    EXPECT_EQ(std::memcmp(g_lpApp->m_SysCfgONLINE.bytes, reply.data() + 1136, 64), 0);
    for (size_t i = 64; i < 240; ++i)
        EXPECT_EQ(g_lpApp->m_SysCfgONLINE.bytes[i], 0);
    // A 1500-byte reply is still accepted, yet every ONLINE byte comes out zero.
    reply.resize(1500);
    ASSERT_TRUE(StoreAllSections(reply));
    for (BYTE b : g_lpApp->m_SysCfgONLINE.bytes)
        EXPECT_EQ(b, 0);
    // Shorter than the fixed sections: refused, records kept.
    BYTE inf[44];
    std::memcpy(inf, g_lpApp->m_SysCfgINF.bytes, 44);
    reply.assign(1000, 0xEE);
    EXPECT_FALSE(StoreAllSections(reply));
    EXPECT_EQ(std::memcmp(inf, g_lpApp->m_SysCfgINF.bytes, 44), 0);

    // For K87R with firmware 1058, ONLINE starts at 2044, so a reply 10 bytes longer fills ONLINE
    // bytes 0 to 9 and zeroes the rest. DVRREC byte 131 is also taken from the reply.
    g_lpApp->str_ProductID = "K87R";
    g_lpApp->str_FWVersion = "1058";
    reply.assign(2044 + 10, 0x5A);
    ASSERT_TRUE(StoreAllSections(reply));
    EXPECT_EQ(g_lpApp->m_SysCfgDVRREC.bytes[131], 0x5A);
    EXPECT_EQ(g_lpApp->m_SysCfgONLINE.bytes[9], 0x5A);
    EXPECT_EQ(g_lpApp->m_SysCfgONLINE.bytes[10], 0);
}

TEST_F(CommandSenderTest, ACutOffSectionLeavesTheRecordAsItWas) {
    StartDevice();
    LogIn();
    BYTE record[124];
    std::memset(record, 0x77, sizeof record);
    // Shorter and Longer make the reply body shorter or longer than the 124-byte RS485 record.
    // Both fail and leave the caller's buffer untouched, and the same call succeeds once the
    // faults are cleared.
    device->SetFaults({{"/GetSysCfg.cgi", sim::FaultKind::Shorter, 0, 0}});
    EXPECT_FALSE(GetSysCfg(SYSCFG_OPT_RS485, record, sizeof record));
    device->SetFaults({{"/GetSysCfg.cgi", sim::FaultKind::Longer, 0, 0}});
    EXPECT_FALSE(GetSysCfg(SYSCFG_OPT_RS485, record, sizeof record));
    for (BYTE b : record)
        EXPECT_EQ(b, 0x77);
    device->SetFaults({});
    EXPECT_TRUE(GetSysCfg(SYSCFG_OPT_RS485, record, sizeof record));
}
