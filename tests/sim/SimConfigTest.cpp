// Configuration sections: sizes, "ALL" per family, writes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SimTestClient.h"
#include "sim/DefaultSections.h"
#include "sim/SectionTable.h"
#include "support/FreePort.h"

using namespace simtest;

namespace {

// Builds the path that reads one section: Option names it, Size gives the byte count the caller
// expects back, and Cookie carries the session from Login.
std::string Get(uint16_t port, const std::string& sid, const std::string& option, int size) {
    return "/GetSysCfg.cgi?Option=" + option + "&Size=" + std::to_string(size) + "&Cookie=" + sid;
}

} // namespace

// Reads every listed section with its own size on four models. Server-family models answer 400 for
// the three DVR sections, and the DVR answers 400 for PERI. Every other section answers 200 with
// exactly the listed length.
TEST(SimConfig, EverySectionHasItsSizePerFamily) {
    struct Case {
        const char* model;
        bool server;
    };
    for (const Case c : {Case{"K87R", false}, Case{"K32R", true}, Case{"K40T", true}, Case{"K75S", true}}) {
        sim::SimOptions o;
        o.model = c.model;
        auto sim = StartSimulator(o);
        const std::string sid = Login(sim->Port());
        const struct {
            const char* name;
            size_t size;
        } sections[] = {{"INF", 44},      {"IP", 24},     {"SECURE", 196}, {"DNS", 12},
                        {"SMTP", 440},    {"FTP", 104},   {"PPPOE", 68},   {"SYSTEM", 36},
                        {"SNTP", 36},     {"IMG", 12},    {"RS485", 124},  {"ALARM", 24},
                        {"DVRLIVE", 772}, {"DVROSD", 20}, {"DVRREC", 132}, {"PERI", 16}};
        for (const auto& s : sections) {
            const std::string name = s.name;
            const bool dvrOnly = name == "DVRLIVE" || name == "DVROSD" || name == "DVRREC";
            const bool serverOnly = name == "PERI";
            const Reply r = Exchange(sim->Port(), Get(sim->Port(), sid, name, static_cast<int>(s.size)));
            // The two families split the sections: DVRLIVE, DVROSD and DVRREC belong to the DVR
            // only, PERI to the servers only.
            if ((dvrOnly && c.server) || (serverOnly && !c.server)) {
                EXPECT_EQ(r.status, 400) << c.model << " " << name;
                continue;
            }
            ASSERT_EQ(r.status, 200) << c.model << " " << name;
            EXPECT_EQ(r.body.size(), s.size) << c.model << " " << name;
        }
        // ONLINE: one 24-byte entry per logged-in user.
        EXPECT_FALSE(Login(sim->Port(), "guest", "0000").empty());
        // Room for 240 bytes is asked, but only 48 come back: the admin session and the guest
        // login just above, at 24 bytes each.
        const Reply online = Exchange(sim->Port(), Get(sim->Port(), sid, "ONLINE", 240));
        ASSERT_EQ(online.body.size(), 48u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(online.body.data())), "admin");
        // The address sits at 0x10 of each entry. In the admin entry the byte at 0x14 reads 30; in
        // the guest entry, 24 bytes later, it reads 0.
        EXPECT_EQ(online.body[0x10], 127); // first octet in the lowest byte
        EXPECT_EQ(online.body[0x14], 30);
        EXPECT_EQ(online.body[24 + 0x14], 0);
        // ALL: the family's fixed part, then ONLINE.
        const Reply all = Exchange(sim->Port(), Get(sim->Port(), sid, "ALL", 0));
        ASSERT_EQ(all.status, 200);
        // ALL is the fixed part plus ONLINE's 48 bytes, so 1136 + 48 = 1184 on the servers and
        // 2044 + 48 = 2092 on the DVR.
        const size_t fixed = c.server ? 1136 : 2044;
        EXPECT_EQ(all.body.size(), fixed + 48) << c.model;
        // INF opens the reply; ALARM sits at 0x448 in both layouts.
        const Reply inf = Exchange(sim->Port(), Get(sim->Port(), sid, "INF", 44));
        // The INF reply must equal the first 44 bytes of ALL.
        EXPECT_TRUE(std::equal(inf.body.begin(), inf.body.end(), all.body.begin()));
        const Reply alarm = Exchange(sim->Port(), Get(sim->Port(), sid, "ALARM", 24));
        EXPECT_TRUE(std::equal(alarm.body.begin(), alarm.body.end(), all.body.begin() + 0x448));
    }
}

// The FTP text at 0x04 (a 32-byte field) is changed, the whole 104-byte record is written back,
// and a fresh read returns it unchanged.
TEST(SimConfig, SetSysCfgRoundTripOnlyForWholeRecords) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    std::vector<uint8_t> ftp = Exchange(port, Get(port, sid, "FTP", 104)).body;
    ASSERT_EQ(ftp.size(), 104u);
    sim::PutText(ftp, 0x04, 32, "ftp.changed.test");
    EXPECT_EQ(Exchange(port, "/SetSysCfg.cgi?Option=FTP&Cookie=" + sid, ftp, true).status, 200);
    EXPECT_EQ(Exchange(port, Get(port, sid, "FTP", 104)).body, ftp);

    // A body of another length, a read-only section and a missing body change nothing.
    std::vector<uint8_t> shortFtp(ftp.begin(), ftp.begin() + 100);
    // Byte 4 of the short body is altered, so a partly applied write would show up in the final
    // read.
    shortFtp[4] = 'X';
    EXPECT_EQ(Exchange(port, "/SetSysCfg.cgi?Option=FTP&Cookie=" + sid, shortFtp, true).status, 400);
    // IMG cannot be written: even a body of the right 12-byte length gets 400.
    EXPECT_EQ(
        Exchange(port, "/SetSysCfg.cgi?Option=IMG&Cookie=" + sid, std::vector<uint8_t>(12, 1), true).status,
        400);
    EXPECT_EQ(Exchange(port, "/SetSysCfg.cgi?Option=FTP&Cookie=" + sid).status, 400);
    // The stored record is still the one from the successful write.
    EXPECT_EQ(Exchange(port, Get(port, sid, "FTP", 104)).body, ftp);
}

TEST(SimConfig, SecureSectionHoldsTheAccounts) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    std::vector<uint8_t> secure = Exchange(port, Get(port, sid, "SECURE", 196)).body;
    ASSERT_EQ(secure.size(), 196u);
    EXPECT_EQ(secure[sim::field::kSecureMaxUser], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&secure[0x08])), "admin");
    // Offset 0x58 starts the 16-byte password slots, and slot 3 is guest's. After the write, the
    // old guest password fails and "newguest" logs in.
    EXPECT_EQ(secure[0xa8], 30);
    sim::PutText(secure, 0x58 + 16 * 3, 16, "newguest");
    EXPECT_EQ(Exchange(port, "/SetSysCfg.cgi?Option=SECURE&Cookie=" + sid, secure, true).status, 200);
    EXPECT_TRUE(Login(port, "guest", "0000").empty());
    EXPECT_FALSE(Login(port, "guest", "newguest").empty());
}

TEST(SimConfig, NewWebPortInTheIpSectionIsServed) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    // A port that is free now, below the system's ephemeral range, so that
    // the other suites' simulators (started on port 0) cannot take it first.
    const uint16_t newPort = testsupport::FreePortBelowEphemeralRange();
    ASSERT_NE(newPort, 0);

    std::vector<uint8_t> ip = Exchange(port, Get(port, sid, "IP", 24)).body;
    ASSERT_EQ(ip.size(), 24u);
    // The web port is stored little-endian at 0x10 and 0x11, and it matches the port the simulator
    // serves now.
    EXPECT_EQ(ip[0x10] | (ip[0x11] << 8), port);
    sim::PutLe16(ip, sim::field::kIpWebPort, newPort);
    EXPECT_EQ(Exchange(port, "/SetSysCfg.cgi?Option=IP&Cookie=" + sid, ip, true).status, 200);
    // The device moves within its accept loop's next turn; the session goes with it.
    Reply r;
    // Tries the new port up to 50 times, 100 ms apart, each try waiting up to 2000 ms. The old sid
    // must be accepted there.
    for (int i = 0; i < 50 && r.status != 200; ++i) {
        r = Exchange(newPort, "/GetColor.cgi?Cookie=" + sid, {}, false, 2000);
        if (r.status != 200)
            usleep(100 * 1000);
    }
    EXPECT_EQ(r.status, 200);
}
