// Login, device information, cookies and user levels, over plain sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SimTestClient.h"

using namespace simtest;

// The session id is at most 63 characters, the MAC is 12 characters, and the whole reply stays
// under 256 bytes.
TEST(SimLogin, ReplyCarriesSessionIdentityKeys) {
    auto sim = StartSimulator();
    const Reply r = Exchange(sim->Port(), "/Login.cgi?Username=admin&Password=1234");
    ASSERT_EQ(r.status, 200);
    // Content-Length must match the bytes actually sent.
    EXPECT_EQ(r.contentLength, static_cast<long>(r.body.size()));
    EXPECT_NE(r.head.find("\r\nContent-Length: "), std::string::npos);
    const std::string text = r.Text();
    const std::string sid = KeyValue(text, "Session-ID=");
    EXPECT_FALSE(sid.empty());
    EXPECT_LE(sid.size(), 63u);
    EXPECT_EQ(KeyValue(text, "Firmware-Version="), "1058");
    EXPECT_EQ(KeyValue(text, "Product-ID="), "K87R");
    EXPECT_EQ(KeyValue(text, "MAC-Address=").size(), 12u);
    EXPECT_EQ(KeyValue(text, "Host-Name="), "DVR-K87R");
    EXPECT_LT(text.size(), 256u); // the login window reads at most 255 bytes
}

// With maxUsers 2, a wrong password, an unknown user and a missing password are each refused with
// 401 and take no slot.
TEST(SimLogin, WrongCredentialsAndTooManyUsers) {
    sim::SimOptions o;
    o.maxUsers = 2;
    auto sim = StartSimulator(o);
    EXPECT_EQ(Exchange(sim->Port(), "/Login.cgi?Username=admin&Password=12345").status, 401);
    EXPECT_EQ(Exchange(sim->Port(), "/Login.cgi?Username=nobody&Password=1234").status, 401);
    EXPECT_EQ(Exchange(sim->Port(), "/Login.cgi?Username=admin").status, 401);
    EXPECT_FALSE(Login(sim->Port()).empty());
    EXPECT_FALSE(Login(sim->Port(), "manager", "2580").empty());
    const Reply third = Exchange(sim->Port(), "/Login.cgi?Username=operator&Password=1470");
    // A valid login beyond the limit gets 202 with an empty body, and no third session is opened.
    EXPECT_EQ(third.status, 202);
    EXPECT_TRUE(third.body.empty());
    EXPECT_EQ(sim->State().ActiveSessionCount(), 2u);
}

// Roles as used here: admin is a supervisor, operator is a normal user and guest is below it. Each
// check pairs a level with a command it may or may not run.
TEST(SimLogin, CookieIsCheckedAndLevelsAreEnforced) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string admin = Login(port);
    const std::string guest = Login(port, "guest", "0000");
    const std::string normal = Login(port, "operator", "1470");
    ASSERT_FALSE(admin.empty());
    EXPECT_EQ(Exchange(port, "/GetColor.cgi?Cookie=WRONG").status, 401);
    EXPECT_EQ(Exchange(port, "/GetColor.cgi").status, 401); // no session at all
    EXPECT_EQ(Exchange(port, "/GetColor.cgi?Cookie=" + admin).status, 200);
    // Device changes by level: SetSysCfg needs a supervisor, resolution a high user, RETR a normal user.
    const std::vector<uint8_t> dns(12, 0);
    // DNS takes a 12-byte body. The same request gives 403 for operator and 200 for admin, so only
    // the level differs.
    EXPECT_EQ(Exchange(port, "/SetSysCfg.cgi?Option=DNS&Refresh=False&Cookie=" + normal, dns, true).status,
              403);
    EXPECT_EQ(Exchange(port, "/SetSysCfg.cgi?Option=DNS&Refresh=False&Cookie=" + admin, dns, true).status,
              200);
    EXPECT_EQ(Exchange(port, "/Setresolution.cgi?Cookie=" + normal + "&RES=1").status, 403);
    EXPECT_EQ(Exchange(port, "/SetRetr.cgi?Cookie=" + guest + "&SET=1").status, 403);
    EXPECT_EQ(Exchange(port, "/SetRetr.cgi?Cookie=" + normal + "&SET=1").status, 200);
    EXPECT_EQ(sim->State().RetrState(), 1);
    EXPECT_EQ(Exchange(port, "/Reboot.cgi?Cookie=" + guest).status, 403);
    // An unknown path gives 404 even with a valid session.
    EXPECT_EQ(Exchange(port, "/NoSuch.cgi?Cookie=" + admin).status, 404);
    // Every other path of the command table answers 200.
    EXPECT_EQ(Exchange(port, "/GetDvrDate.cgi?Cookie=" + admin).status, 200);
}

TEST(SimLogin, DeviceInformationOfTheDvrFamily) {
    auto sim = StartSimulator();
    const std::string sid = Login(sim->Port(), "operator", "1470");
    const Reply r = Exchange(sim->Port(), "/Getdeviceinfo.cgi?Cookie=" + sid + "&RES=1&QUA=2&CH=3&NEWHR=1");
    ASSERT_EQ(r.status, 200);
    const std::string t = r.Text();
    EXPECT_LT(t.size(), 1024u);
    EXPECT_EQ(KeyValue(t, "LIFETIME="), "60");
    EXPECT_EQ(KeyValue(t, "MULTICH="), "1");
    EXPECT_EQ(KeyValue(t, "VIDEOMODE="), "0");
    EXPECT_EQ(KeyValue(t, "USERLEVEL="), "10");
    EXPECT_EQ(KeyValue(t, "LINKDEVICE="), "14");
    EXPECT_EQ(t.find("MASTERNUM"), std::string::npos);
    EXPECT_EQ(KeyValue(t, "SLAVENUM="), "2");
    EXPECT_EQ(KeyValue(t, "RETR="), "0");
    EXPECT_FALSE(KeyValue(t, "Boot-Version=").empty());
    EXPECT_FALSE(KeyValue(t, "2041-Version=").empty());
    EXPECT_FALSE(KeyValue(t, "FPGA-Version=").empty());
    const auto s = sim->State().FindSession(sid);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->resolution, 1);
    EXPECT_EQ(s->quality, 2);
    EXPECT_EQ(s->channel, 3);
    EXPECT_TRUE(s->newHeader);
}

// The K32R has no session lifetime (-1) and no LINKDEVICE. It lists masters and slaves each with
// its count first.
TEST(SimLogin, DeviceInformationOfTheTwoChannelServer) {
    sim::SimOptions o;
    o.model = "K32R";
    o.videoMode = 1;
    auto sim = StartSimulator(o);
    const std::string sid = Login(sim->Port());
    const std::string t = Exchange(sim->Port(), "/Getdeviceinfo.cgi?Cookie=" + sid + "&RES=0&QUA=0").Text();
    EXPECT_EQ(KeyValue(t, "VIDEOMODE="), "1");
    EXPECT_EQ(KeyValue(t, "LIFETIME="), "-1");
    EXPECT_EQ(t.find("LINKDEVICE"), std::string::npos);
    // MASTERNUM then its MID/MTYPE pairs, in order.
    const size_t m = t.find("MASTERNUM=2;MID=1;MTYPE=0;MID=2;MTYPE=8;");
    EXPECT_NE(m, std::string::npos) << t;
    const size_t s = t.find("SLAVENUM=2;SID=1;STYPE=1;SPROTOCOL=0;SID=2;STYPE=1;SPROTOCOL=0;");
    EXPECT_NE(s, std::string::npos) << t;
    // Without NEWHR in the request the session keeps the old header.
    EXPECT_FALSE(sim->State().FindSession(sid)->newHeader);
}

TEST(SimLogin, EveryModelStartsAndLogsIn) {
    // Covers every model profile; each must report its own product id and a four-character
    // firmware.
    for (int i = 0; i < sim::ModelProfileCount(); ++i) {
        sim::SimOptions o;
        o.model = sim::ModelProfileAt(i).productId;
        auto sim = StartSimulator(o);
        const Reply r = Exchange(sim->Port(), "/Login.cgi?Username=admin&Password=1234");
        EXPECT_EQ(KeyValue(r.Text(), "Product-ID="), o.model);
        EXPECT_EQ(KeyValue(r.Text(), "Firmware-Version=").size(), 4u);
    }
}

TEST(SimLogin, RebootEndsSessionsAndStreams) {
    auto sim = StartSimulator();
    const std::string sid = Login(sim->Port());
    // After a reboot the old cookie gives 401 and the reboot count is 1.
    EXPECT_EQ(Exchange(sim->Port(), "/Reboot.cgi?Cookie=" + sid).status, 200);
    EXPECT_EQ(Exchange(sim->Port(), "/GetColor.cgi?Cookie=" + sid).status, 401);
    EXPECT_EQ(sim->State().RebootCount(), 1);
}

// With one slot and a 1 s idle limit, a second login gets 202 while the first session lives. After
// 2.5 s the session has expired, its cookie fails, and the slot is free again.
TEST(SimLogin, IdleSessionsExpire) {
    sim::SimOptions o;
    o.sessionIdleSeconds = 1;
    o.maxUsers = 1;
    auto sim = StartSimulator(o);
    const std::string sid = Login(sim->Port());
    ASSERT_FALSE(sid.empty());
    EXPECT_EQ(Exchange(sim->Port(), "/Login.cgi?Username=admin&Password=1234").status, 202);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(Exchange(sim->Port(), "/GetColor.cgi?Cookie=" + sid).status, 401);
    EXPECT_FALSE(Login(sim->Port()).empty());
}
