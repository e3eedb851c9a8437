// Discovery over UDP and firmware upload by both protocols.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SimTestClient.h"
#include "sim/discovery/SearchPacket.h"

using namespace simtest;

namespace {

// Callers read the port the simulator picked from DiscoveryPort().
sim::SimOptions WithDiscovery() {
    sim::SimOptions o;
    o.discovery = true;
    o.discoveryBindAddress = "127.0.0.1";
    o.discoveryPort = 0;      // a free port
    o.discoveryReplyPort = 0; // answer to the sender's port
    return o;
}

// Sends one datagram to the simulator and waits for one answer.
std::optional<sim::SearchPacket> Ask(uint16_t port, const sim::SearchPacket& request, int timeoutMs = 3000) {
    // The socket is never bound, so sendto gives it a system-chosen port. Because the reply port
    // is 0, the answer comes back to that port.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto bytes = sim::SerializeSearchPacket(request);
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLIN, 0};
    std::optional<sim::SearchPacket> answer;
    // The answer stays empty when nothing arrives within timeoutMs or recv returns no bytes.
    if (::poll(&p, 1, timeoutMs) > 0) {
        // A datagram longer than 128 bytes is cut to the buffer size by recv.
        uint8_t buf[128];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0)
            answer = sim::ParseSearchPacket(std::span<const uint8_t>(buf, static_cast<size_t>(n)));
    }
    ::close(fd);
    return answer;
}

// Every request starts from loopback and web port 3333, so the answer's web port can be told apart
// from the request's.
sim::SearchPacket Request(const char* keyword, uint8_t command) {
    sim::SearchPacket p;
    std::strncpy(p.keyword, keyword, sizeof p.keyword);
    p.command = command;
    p.ipAddress = {127, 0, 0, 1};
    p.webPort = 3333;
    return p;
}

} // namespace

TEST(SimDiscovery, AnswersASearchWithItsIdentity) {
    auto sim = StartSimulator(WithDiscovery());
    ASSERT_NE(sim->DiscoveryPort(), 0) << sim->DiscoveryError();
    const auto answer = Ask(sim->DiscoveryPort(), Request("ZQ_SEARCH", sim::kSearchCommand));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 'W'); // a 16-channel DVR
    EXPECT_EQ(answer->mac, sim->State().MacBytes());
    EXPECT_EQ(answer->ipAddress, (std::array<uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(answer->netMask, (std::array<uint8_t, 4>{255, 0, 0, 0}));
    // The answer carries the simulator's real HTTP port, not the 3333 from the request.
    EXPECT_EQ(answer->webPort, sim->Port());
    // A datagram of another size is not answered.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sim->DiscoveryPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, "ZQ_SEARCH", 9, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 300), 0);
    ::close(fd);
}

// Set IP needs the device's MAC, a known account and enough level. A wrong password and the
// level-20 manager both get status 0; only admin with its password gets 1, and the new address,
// port and DNS land in the simulator's state.
TEST(SimDiscovery, SetIpAndResetNeedTheMacAndASupervisor) {
    sim::SimOptions o = WithDiscovery();
    o.model = "K32R";
    auto sim = StartSimulator(o);
    const uint16_t port = sim->DiscoveryPort();
    sim::SearchPacket setIp = Request("ZQ_SET_IP", sim::kSetIpCommand);
    setIp.mac = sim->State().MacBytes();
    std::strcpy(setIp.userName, "admin");
    std::strcpy(setIp.password, "wrong");
    setIp.ipAddress = {10, 0, 0, 9};
    setIp.netMask = {255, 255, 255, 0};
    setIp.gateway = {10, 0, 0, 1};
    setIp.dnsServer = {10, 0, 0, 2};
    setIp.webPort = 8090;
    auto answer = Ask(port, setIp);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 0);
    std::strcpy(setIp.userName, "manager"); // level 20: not enough
    std::strcpy(setIp.password, "2580");
    EXPECT_EQ(Ask(port, setIp)->status, 0);
    std::strcpy(setIp.userName, "admin");
    std::strcpy(setIp.password, "1234");
    answer = Ask(port, setIp);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 1);
    EXPECT_EQ(answer->ipAddress, (std::array<uint8_t, 4>{10, 0, 0, 9}));
    EXPECT_EQ(sim->State().GetNetwork().webPort, 8090);
    EXPECT_EQ(sim->State().GetNetwork().dns, (std::array<uint8_t, 4>{10, 0, 0, 2}));
    // Another device's MAC: silence.
    sim::SearchPacket other = setIp;
    // Flipping every bit of the last MAC byte names another device, so no answer comes within 400
    // ms.
    other.mac[5] ^= 0xFF;
    EXPECT_FALSE(Ask(port, other, 400));
    // The log hides the password of the datagram.
    for (const std::string& line : sim->LogLines())
        EXPECT_EQ(line.find("31323334"), std::string::npos) << line; // "1234" in hex

    sim::SearchPacket reset = Request("ZQ_RESET", sim::kResetCommand);
    reset.mac = sim->State().MacBytes();
    std::strcpy(reset.userName, "admin");
    std::strcpy(reset.password, "1234");
    answer = Ask(port, reset);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 1);
    EXPECT_EQ(sim->State().GetNetwork().address, (std::array<uint8_t, 4>{127, 0, 0, 1}));
}

// The 1801-byte part goes in three requests: Start with bytes 0–899, a continuation with 900–1799,
// and Finished with the last byte. No part is recorded until Finished. The checksum is FNV-1a over
// the whole part, and Reboot=1 reboots the device and ends the session, so the old sid then gets
// 401.
TEST(SimFirmware, ChunkedPartsAreAssembled) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    std::vector<uint8_t> part(1801);
    for (size_t i = 0; i < part.size(); ++i)
        part[i] = static_cast<uint8_t>(i * 7);
    auto chunk = [&](size_t from, size_t n) {
        return std::vector<uint8_t>(part.begin() + static_cast<std::ptrdiff_t>(from),
                                    part.begin() + static_cast<std::ptrdiff_t>(from + n));
    };
    EXPECT_EQ(
        Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=1801&Type=1&Cookie=" + sid, chunk(0, 900), true)
            .status,
        200);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Cookie=" + sid, chunk(900, 900), true).status, 200);
    EXPECT_TRUE(sim->State().FirmwareParts().empty());
    EXPECT_EQ(
        Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=1&Reboot=1&Cookie=" + sid, chunk(1800, 1), true)
            .status,
        200);
    const auto parts = sim->State().FirmwareParts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].size, 1801u);
    EXPECT_EQ(parts[0].type, 1);
    EXPECT_EQ(parts[0].checksum, sim::Fnv1a(sim::kFnvStart, part));
    EXPECT_TRUE(parts[0].reboot);
    EXPECT_EQ(sim->State().RebootCount(), 1); // and the session is gone
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Cookie=" + sid, chunk(0, 10), true).status, 401);

    // A part that fits one chunk is whole with its Start request; chunks past the size are refused.
    const std::string sid2 = Login(port);
    // With FileSize=10, the 10-byte Start chunk completes a second part at once. A 10-byte chunk
    // against FileSize=5 gets 400.
    EXPECT_EQ(
        Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=10&Cookie=" + sid2, chunk(0, 10), true).status,
        200);
    EXPECT_EQ(sim->State().FirmwareParts().size(), 2u);
    EXPECT_EQ(
        Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=5&Cookie=" + sid2, chunk(0, 10), true).status,
        400);
    // A 901-byte continuation is refused, and Cancel is counted once.
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Cookie=" + sid2, chunk(0, 901), true).status, 400);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Cancel&Cookie=" + sid2).status, 200);
    EXPECT_EQ(sim->State().FirmwareCancels(), 1);
    // A normal user may not upload.
    const std::string user = Login(port, "operator", "1470");
    // operator can log in but may not upload (403), yet it can still read the firmware version.
    EXPECT_EQ(
        Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=10&Cookie=" + user, chunk(0, 10), true).status,
        403);
    EXPECT_EQ(Exchange(port, "/GetVersion.cgi?Cookie=" + user).Text(), "1.0.5.8");
}

// On K32R with firmware 1013, a part can be streamed over a raw connection while a second
// connection, opened with Fake=1, stays open and silent for 300 ms.
TEST(SimFirmware, StreamedPartAfterTheKeepAliveConnection) {
    sim::SimOptions o;
    o.model = "K32R";
    o.firmware = "1013";
    auto sim = StartSimulator(o);
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    // The keep-alive connection: held open, nothing sent.
    const int keepAlive = Connect(port);
    SendBytes(keepAlive, StreamRequestHead(sid + "&Fake=1"));
    bool closed = true;
    EXPECT_TRUE(ReadAll(keepAlive, 300, &closed).empty());
    EXPECT_FALSE(closed);

    std::string part(3000, '\0');
    for (size_t i = 0; i < part.size(); ++i)
        part[i] = static_cast<char>(i % 251);
    const int fd = Connect(port);
    std::string head = StreamRequestHead(sid + "&FILESIZE=3000&Type=0&REBOOT=1");
    // Swaps the 13 characters of "/Getvideo.cgi" for "/UpgradeFW2.cgi" and keeps the query with
    // size, type and reboot.
    head.replace(head.find("/Getvideo.cgi"), 13, "/UpgradeFW2.cgi");
    SendBytes(fd, head);
    // Sends the 3000 bytes in pieces of 1300, 1300 and 400. The simulator must put them together
    // into one streamed part.
    SendBytes(fd, part.substr(0, 1300));
    SendBytes(fd, part.substr(1300, 1300));
    SendBytes(fd, part.substr(2600));
    const Reply r = ParseReply(ReadAll(fd, 5000, &closed), closed);
    ::close(fd);
    EXPECT_EQ(r.status, 200);
    const auto parts = sim->State().FirmwareParts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].streamed);
    EXPECT_EQ(parts[0].size, 3000u);
    EXPECT_EQ(parts[0].type, 0);
    EXPECT_EQ(parts[0].checksum,
              sim::Fnv1a(sim::kFnvStart, std::span<const uint8_t>(
                                             reinterpret_cast<const uint8_t*>(part.data()), part.size())));
    EXPECT_TRUE(parts[0].reboot);
    ::close(keepAlive);
    // A fresh login is used here, and cancelling the upgrade answers 200.
    EXPECT_EQ(Exchange(port, "/CancelUPFW.cgi?Cookie=" + Login(port)).status, 200);
}
