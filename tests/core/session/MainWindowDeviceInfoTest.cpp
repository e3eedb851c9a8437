// The device-information rules of the main window's initialisation.
#include <gtest/gtest.h>

#include "core/session/LoginReply.h"

namespace {

// Sets dvrFamily only for the exact model strings K87R, K85R and K83R, so K32R stands for a
// non-recorder. The feature mask defaults to 0, which leaves feature bit 1 off unless a test
// passes it.
DeviceInfoContext Context(const char* model, const char* fw, DWORD features = 0) {
    DeviceInfoContext c;
    const std::string_view m = model;
    c.dvrFamily = m == "K87R" || m == "K85R" || m == "K83R";
    c.firmwareVersion = fw;
    c.featureMask = features;
    c.productId = model;
    return c;
}

// Flattens the parsed entries into (bID, bType) pairs, in parse order, so that a whole device list
// can be compared in one EXPECT_EQ.
std::vector<std::pair<int, int>> Devices(const DeviceInfoReply& r) {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : r.devices.entries)
        out.push_back({e.bID, e.bType});
    return out;
}

// The same reply is parsed for a recorder model and for K32R. MTYPE=1 comes out as type 11 on K87R
// but stays 1 on K32R, while MTYPE=5 is 5 on both.
TEST(MainWindowDeviceInfo, MasterListTypeOneIsAPtzSlaveOnlyOnRecorders) {
    const char* reply = "MASTERNUM=2;MID=3;MTYPE=1;MID=4;MTYPE=5;";
    const auto dvr = ParseDeviceInfoReply(reply, DeviceInfoMode::MainWindow, Context("K87R", "1034"));
    EXPECT_EQ(Devices(dvr), (std::vector<std::pair<int, int>>{{3, 11}, {4, 5}}));
    const auto server = ParseDeviceInfoReply(reply, DeviceInfoMode::MainWindow, Context("K32R", "1010"));
    EXPECT_EQ(Devices(server), (std::vector<std::pair<int, int>>{{3, 1}, {4, 5}}));
}

// With LINKDEVICE present, the result is one entry with ID 0 and the link's type 7. The master
// list's MID=3 does not appear at all.
TEST(MainWindowDeviceInfo, LinkDeviceWinsOverTheMasterList) {
    const auto r = ParseDeviceInfoReply("LINKDEVICE=7;MASTERNUM=1;MID=3;MTYPE=5;", DeviceInfoMode::MainWindow,
                                        Context("K32R", "1010"));
    EXPECT_EQ(Devices(r), (std::vector<std::pair<int, int>>{{0, 7}}));
}

// One reply, three contexts. The LINKDEVICE type 14 becomes 22 on firmware 1034 with no features.
// On 1046 it stays 14 without bit 1 and becomes 19 with it. The slave SID=9 comes out as type 18
// and PTZ kind every time.
TEST(MainWindowDeviceInfo, RetrByFirmwareAndFeatureAndTheRecordersOwnEntry) {
    const char* reply = "LINKDEVICE=14;MULTICH=0;RETR=1;SLAVENUM=1;SID=9;STYPE=1;SPROTOCOL=1;";
    // Older firmware takes RETR whatever the features say.
    auto old = ParseDeviceInfoReply(reply, DeviceInfoMode::MainWindow, Context("K85R", "1034"));
    EXPECT_TRUE(old.devices.hasRetrState);
    EXPECT_EQ(Devices(old), (std::vector<std::pair<int, int>>{{0, 22}, {9, 18}}));
    EXPECT_EQ(old.devices.entries[1].bKind, kDeviceKindPtz);
    // From 1035 on only with feature bit 1.
    auto without = ParseDeviceInfoReply(reply, DeviceInfoMode::MainWindow, Context("K87R", "1046"));
    EXPECT_FALSE(without.devices.hasRetrState);
    EXPECT_EQ(Devices(without), (std::vector<std::pair<int, int>>{{0, 14}, {9, 18}}));
    auto with = ParseDeviceInfoReply(reply, DeviceInfoMode::MainWindow, Context("K87R", "1046", 0x1));
    EXPECT_TRUE(with.devices.hasRetrState);
    EXPECT_EQ(with.devices.retrState, 1);
    EXPECT_EQ(Devices(with), (std::vector<std::pair<int, int>>{{0, 19}, {9, 18}}));
}

// The context carries an earlier multi-channel value of 1, but the reply has no MULTICH key, so
// multiChannel stays empty. The single slave (STYPE=8, SPROTOCOL=0) is still listed, with the
// display kind.
TEST(MainWindowDeviceInfo, MultiChannelOnlyWhenReportedAndSlavesFollowIt) {
    DeviceInfoContext c = Context("K87R", "1046", 0x1);
    c.multiChannelBefore = 1;
    const auto r =
        ParseDeviceInfoReply("SLAVENUM=1;SID=2;STYPE=8;SPROTOCOL=0;", DeviceInfoMode::MainWindow, c);
    EXPECT_FALSE(r.multiChannel.has_value());
    ASSERT_EQ(r.devices.entries.size(), 1u);
    EXPECT_EQ(r.devices.entries[0].bKind, kDeviceKindDisplay);
}

} // namespace
