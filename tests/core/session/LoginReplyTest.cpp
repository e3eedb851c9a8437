// The login and device-information replies: which value lands where.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "core/net/ReplyKeys.h"
#include "core/session/LoginReply.h"
#include "core/session/ReLoginThread.h"
#include "core/session/SessionGlobals.h"

using namespace coretest;

namespace {
// A context whose first field is false and firmware is "1010", unlike the DVR contexts below, so
// the DVR rules for RETR stay out of these cases.
DeviceInfoContext Server() {
    return DeviceInfoContext{false, "1010", 0, 0, {}};
}
// Parses in login-thread mode and keeps only the linked-device list, so each case compares entries
// alone.
std::vector<LinkedDeviceEntry> Entries(std::string_view reply, const DeviceInfoContext& c = Server()) {
    return ParseDeviceInfoReply(reply, DeviceInfoMode::LoginThread, c).devices.entries;
}
} // namespace

TEST(LoginReply, StoresSessionFirmwareAndProductInOrder) {
    SystemObjectScope app;
    // The MAC value has 14 hex digits; only the first 12 are stored, and their last two bytes, d3
    // and e4, go to the two last-connection fields.
    LoginReply r =
        ParseLoginReply("Session-ID=ab12;Firmware-Version=1046;Product-ID=K87R;MAC-Address=00a0b1c2d3e4f5;"
                        "Host-Name=dvr1;");
    // Storing is checked only after parsing has yielded a session id.
    ASSERT_TRUE(r.sessionId);
    StoreLoginReply(r);
    EXPECT_EQ(GetSessionID(), "ab12");
    EXPECT_EQ(app->str_FWVersion.Get(), "1046");
    EXPECT_EQ(app->str_ProductID.Get(), "K87R");
    EXPECT_EQ(app->sz_MACAddress.Get(), "00a0b1c2d3e4");
    EXPECT_EQ(app->CSettingINI.m_wLastConnectionMAC1, 0xD3);
    EXPECT_EQ(app->CSettingINI.m_wLastConnectionMAC2, 0xE4);
    EXPECT_EQ(app->str_HostName.Get(), "dvr1");
}

TEST(LoginReply, WithoutAUsableSessionIdTheLoginFails) {
    EXPECT_FALSE(ParseLoginReply("Firmware-Version=1046;Product-ID=K87R;").sessionId);
    // A session id may hold at most 63 characters: 64 is refused, 63 is kept whole, and an empty
    // value counts as missing.
    EXPECT_FALSE(ParseLoginReply("Session-ID=" + std::string(64, 'x') + ";").sessionId);
    EXPECT_FALSE(ParseLoginReply("Session-ID=;Firmware-Version=1046;").sessionId);
    EXPECT_EQ(ParseLoginReply("Session-ID=" + std::string(63, 'x') + ";").sessionId->size(), 63u);
    // An over-long host name is dropped on its own while the session id still parses.
    EXPECT_FALSE(ParseLoginReply("Session-ID=a;Host-Name=" + std::string(300, 'h') + ";").hostName);
    // A value without its ";" runs to the end of the reply.
    EXPECT_EQ(*ParseLoginReply("Session-ID=zz").sessionId, "zz");
}

TEST(DeviceInfoReply, ReadsLifetimeChannelsAndLevel) {
    DeviceInfoReply r = ParseDeviceInfoReply("LIFETIME=30;MULTICH=1;USERLEVEL=10;VIDEOMODE=1;Boot-Version=B1;"
                                             "2041-Version=V2;FPGA-Version=F3;",
                                             DeviceInfoMode::LoginThread, Server());
    EXPECT_EQ(r.lifeTime, 30);
    EXPECT_EQ(r.multiChannel, 1);
    EXPECT_EQ(r.userLevel, 10);
    EXPECT_EQ(r.videoMode, 1);
    EXPECT_EQ(r.bootVersion, "B1");
    EXPECT_EQ(r.version2041, "V2");
    EXPECT_EQ(r.fpgaVersion, "F3");
    // A reply without MULTICH gives 0 in login-thread mode but no value at all in login-object
    // mode.
    EXPECT_EQ(ParseDeviceInfoReply("LIFETIME=-1;", DeviceInfoMode::LoginThread, Server()).multiChannel, 0);
    EXPECT_FALSE(ParseDeviceInfoReply("LIFETIME=-1;", DeviceInfoMode::LoginObject, Server()).multiChannel);
}

TEST(DeviceInfoReply, LinkedDevicesFollowTheReplyRules) {
    using E = LinkedDeviceEntry;
    // As traced here, MTYPE 1 becomes type 11, MTYPE 5 stays 5, and a slave with STYPE 1 and
    // SPROTOCOL 1 becomes 18. Entries from MID or SID carry 2400 in their first field.
    EXPECT_EQ(Entries("MASTERNUM=2;MID=3;MTYPE=1;MID=4;MTYPE=5;"),
              (std::vector<E>{{2400, 3, 11, kDeviceKindDisplay}, {2400, 4, 5, kDeviceKindDisplay}}));
    EXPECT_EQ(Entries("MULTICH=1;SLAVENUM=1;SID=7;STYPE=1;SPROTOCOL=1;"),
              (std::vector<E>{{2400, 7, 18, kDeviceKindDisplay}}));
    // MULTICH decides the kind of a slave: 1 gives a display, 0 a PTZ.
    EXPECT_EQ(Entries("MULTICH=0;SLAVENUM=1;SID=7;STYPE=1;SPROTOCOL=1;"),
              (std::vector<E>{{2400, 7, 18, kDeviceKindPtz}}));
    // LINKDEVICE wins over MASTERNUM.
    EXPECT_EQ(Entries("LINKDEVICE=5;MASTERNUM=1;MID=3;MTYPE=2;"),
              (std::vector<E>{{0, 0, 5, kDeviceKindDisplay}}));
    // A DVR older than 1035 always reads RETR: the list becomes the DVR's own entry.
    DeviceInfoContext dvr{true, "1030", 0, 0, {}};
    // Firmware 1030 is below 1035, so RETR is read without any feature bit, and the LINKDEVICE
    // type 14 becomes 19.
    DeviceInfoReply r = ParseDeviceInfoReply("LINKDEVICE=14;RETR=1;", DeviceInfoMode::LoginThread, dvr);
    EXPECT_EQ(r.devices.entries, (std::vector<E>{{0, 0, 19, kDeviceKindDisplay}}));
    EXPECT_TRUE(r.devices.hasRetrState);
    EXPECT_EQ(r.devices.retrState, 1);
    // From 1035 on only with the linked-device feature bit.
    DeviceInfoContext newer{true, "1046", 0, 0, {}};
    r = ParseDeviceInfoReply("LINKDEVICE=14;RETR=1;", DeviceInfoMode::LoginThread, newer);
    EXPECT_FALSE(r.devices.hasRetrState);
    EXPECT_EQ(r.devices.entries.size(), 1u);
    // With feature bit 0x1 set, the newer DVR reads RETR too.
    newer.featureMask = 0x1;
    EXPECT_TRUE(ParseDeviceInfoReply("LINKDEVICE=20;RETR=0;", DeviceInfoMode::LoginThread, newer)
                    .devices.hasRetrState);
}

TEST(DeviceInfoReply, RefusesTypesOutsideTheTableAndMoreThanThirty) {
    // MTYPE 26, MTYPE -1 and MID 300 are each refused and counted, so refusedDevices is 3 and no
    // entry is left.
    DeviceInfoReply r = ParseDeviceInfoReply("MASTERNUM=3;MID=1;MTYPE=26;MID=2;MTYPE=-1;MID=300;MTYPE=2;",
                                             DeviceInfoMode::LoginThread, Server());
    EXPECT_TRUE(r.devices.entries.empty());
    EXPECT_EQ(r.refusedDevices, 3);
    // The declared count of a million is not trusted: 40 slave entries are sent, only 30 are kept,
    // and at least one is counted as refused.
    std::string many = "SLAVENUM=1000000;";
    for (int i = 0; i < 40; ++i)
        many += "SID=" + std::to_string(i) + ";STYPE=2;SPROTOCOL=0;";
    r = ParseDeviceInfoReply(many, DeviceInfoMode::LoginThread, Server());
    EXPECT_EQ(r.devices.entries.size(), 30u);
    EXPECT_GE(r.refusedDevices, 1);
}

TEST(ReLogin, ChannelClampAndBackoff) {
    // Out-of-range channels fall back per model: for K85R 9 becomes 0 while 8 stays; K32R always
    // gets 1; K40T keeps 9.
    EXPECT_EQ(ClampSelectedChannel("K85R", 9), 0);
    EXPECT_EQ(ClampSelectedChannel("K85R", 8), 8);
    EXPECT_EQ(ClampSelectedChannel("K32R", 0), 1);
    EXPECT_EQ(ClampSelectedChannel("K32R", 3), 1);
    EXPECT_EQ(ClampSelectedChannel("K87R", 17), 0);
    EXPECT_EQ(ClampSelectedChannel("K40T", 9), 9);
    // The pause stays 3 s for the first 2000 failures, doubles to 6 s at 2000, and is capped at 30
    // s even at a count near the top of its range.
    EXPECT_EQ(ReLoginBackoffMs(0), 3000u);
    EXPECT_EQ(ReLoginBackoffMs(1999), 3000u);
    EXPECT_EQ(ReLoginBackoffMs(2000), 6000u); // the 2001st failed attempt
    EXPECT_EQ(ReLoginBackoffMs(18000), 30000u);
    EXPECT_EQ(ReLoginBackoffMs(4000000000u), 30000u);
}

TEST(ReplyKeys, ValuesAreBounded) {
    EXPECT_EQ(FindReplyValue("A=1;B=22;", "B=")->text, "22");
    EXPECT_FALSE(FindReplyValue("A=1;", "B="));
    // A value may hold at most 255 characters; a 256-character one is not found at all.
    EXPECT_FALSE(FindReplyValue("A=" + std::string(256, '9') + ";", "A="));
    EXPECT_EQ(FindReplyValue("A=" + std::string(255, '9') + ";", "A=")->text.size(), 255u);
    // Leading signed digits are read, a non-number gives 0, and an overflowing number saturates at
    // 2147483647.
    EXPECT_EQ(ReplyNumber("-12x"), -12);
    EXPECT_EQ(ReplyNumber("x"), 0);
    EXPECT_EQ(ReplyNumber("99999999999999"), 2147483647);
    char raw[8] = {'a', 'b', 0, 'c', 'd', 'e', 'f', 'g'};
    // The text ends at the first zero byte inside the given length, so "cdefg" is ignored.
    EXPECT_EQ(ReplyText(raw, sizeof raw), "ab");
}
