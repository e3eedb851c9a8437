// The discovery datagram's bytes and the device kinds.
#include "core/net/DeviceAddress.h"
#include "services/discovery/SearchPacket.h"

#include <gtest/gtest.h>

#include <vector>

// Each field not under test stays zero: the search request carries command 1 at byte 16 and this
// computer's address in bytes 56 to 59. Port 3333 is written low byte first: 0x0D05 = 13 × 256 + 5
// = 3333, so byte 72 is 0x05 and byte 73 is 0x0D.
TEST(SearchPacket, TheSearchRequestCarriesThisComputersAddressAndPort3333) {
    const auto b = SerializeSearchPacket(BuildSearchRequest("192.168.7.21"));
    ASSERT_EQ(b.size(), 76u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 9), "ZQ_SEARCH");
    for (size_t i = 9; i < 16; ++i)
        EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[16], 1);
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ((std::vector<BYTE>(b.begin() + 56, b.begin() + 60)), (std::vector<BYTE>{192, 168, 7, 21}));
    EXPECT_EQ(b[72], 0x05);
    EXPECT_EQ(b[73], 0x0D);
    for (size_t i : {18u, 24u, 40u, 60u, 64u, 68u, 74u, 75u})
        EXPECT_EQ(b[i], 0) << i;
}

TEST(SearchPacket, SetIpAndResetRequestsConvertTheFields) {
    NetworkRequestFields f;
    f.mac = "00:1a:2b:3c:4d:5e";
    f.userName = "admin";
    f.password = "1234";
    f.address = "192.168.1.10.7";
    f.netMask = "10.0.1";
    f.gateway = "x.1";
    f.dnsServer = "";
    f.webPort = 8090;
    const auto b = SerializeSearchPacket(BuildNetworkRequest(SEARCH_COMMAND_SET_IP, f));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "ZQ_SET_IP");
    // The command byte is 2 for setting the address and 3 for a reset, against 1 for a search.
    EXPECT_EQ(b[16], 2);
    // The MAC text is read as six hex bytes, whatever the letter case.
    EXPECT_EQ((std::vector<BYTE>(b.begin() + 18, b.begin() + 24)),
              (std::vector<BYTE>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[24])), "admin");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[40])), "1234");
    EXPECT_EQ((std::vector<BYTE>(b.begin() + 56, b.begin() + 72)),
              (std::vector<BYTE>{192, 168, 1, 10, 10, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    // The web port is stored low byte first, like the search port.
    EXPECT_EQ(b[72] | b[73] << 8, 8090);
    const auto reset = SerializeSearchPacket(BuildNetworkRequest(SEARCH_COMMAND_RESET, f));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reset.data())), "ZQ_RESET");
    EXPECT_EQ(reset[16], 3);
    // A 15-character password fills its field up to the terminator it keeps.
    f.password = std::string(15, 'p');
    // The password field runs from byte 40 to byte 55, so 15 characters fill bytes 40 to 54.
    EXPECT_EQ(SerializeSearchPacket(BuildNetworkRequest(SEARCH_COMMAND_RESET, f))[55], 0);
}

// A round trip through serialize and parse keeps the fields. Parsing accepts exactly 76 bytes, so
// 77, 75 and 0 bytes all give no packet.
TEST(SearchPacket, OnlyDatagramsOf76BytesAreAnswers) {
    SEARCH_PACKET p;
    p.bStatus = 'W';
    p.bMAC = {1, 2, 3, 4, 5, 6};
    p.wWebPort = 0xBEEF;
    const auto b = SerializeSearchPacket(p);
    const auto back = ParseSearchPacket(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bMAC, p.bMAC);
    EXPECT_EQ(back->wWebPort, 0xBEEF);
    std::vector<BYTE> longer(b.begin(), b.end());
    longer.push_back(0);
    EXPECT_FALSE(ParseSearchPacket(longer));
    EXPECT_FALSE(ParseSearchPacket(std::span<const BYTE>(b.data(), 75)));
    EXPECT_FALSE(ParseSearchPacket({}));
}

// Known kinds keep their byte. Any other byte ('t', 0x81, 0) reads as a Video Server, normalizes
// to '2' and may be changed. The network DVR/DMR kinds and the MPEG2 kinds may not have their
// network changed.
TEST(SearchPacket, DeviceKindsAndWhoMayBeChanged) {
    struct Case {
        BYTE kind;
        const char* text;
        BYTE kept;
        bool changeable;
    } cases[] = {
        {'2', "Video Server", '2', true},
        {'S', "4CH MPEG4 DVR", 'S', true},
        {'U', "8CH MPEG4 DVR", 'U', true},
        {'W', "16CH MPEG4 DVR", 'W', true},
        {'q', "4CH NETWORK DVR", 'q', false},
        {'s', "4CH NETWORK DVR", 's', false},
        {'u', "9CH NETWORK DMR", 'u', false},
        {'v', "9CH NETWORK DMR", 'v', false},
        {'w', "16CH NETWORK DMR", 'w', false},
        {0x80, "4CH NETWORK MPEG2 DVR", 0x80, false},
        {0x8A, "4CH NETWORK MPEG2 DVR", 0x8A, false},
        {'t', "Video Server", '2', true},
        {0x81, "Video Server", '2', true},
        {0, "Video Server", '2', true},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(DeviceKindText(c.kind), c.text) << int(c.kind);
        EXPECT_EQ(NormalizeDeviceKind(c.kind), c.kept) << int(c.kind);
        EXPECT_EQ(CanChangeNetwork(c.kind), c.changeable) << int(c.kind);
    }
}

// Leading zeros are accepted ("001"). Empty parts, surrounding spaces, signs, letters, values
// above 255 and any count other than four numbers are refused.
TEST(SearchPacket, AddressesMustBeFourNumbersUpTo255) {
    for (const char* good : {"0.0.0.0", "192.168.1.10", "255.255.255.255", "10.0.0.001"})
        EXPECT_TRUE(netaddr::IsStrictDotted(good)) << good;
    for (const char* bad : {"", "10.0.1", "192.168.1.10.7", "256.1.1.1", "1..2.3", "1.2.3.", "a.b.c.d",
                            " 1.2.3.4", "1.2.3.4 ", "1.2.3.1000", "-1.2.3.4"})
        EXPECT_FALSE(netaddr::IsStrictDotted(bad)) << bad;
    // MAC text is lower-case hex with colons, and addresses print without padding.
    EXPECT_EQ(MacText({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(AddressText({10, 0, 0, 255}), "10.0.0.255");
}
