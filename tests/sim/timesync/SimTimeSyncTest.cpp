// "/SyncTime.cgi": the device takes a well-formed request and keeps what it
// was told; anything out of range or a server name that is no host name is
// refused with 400 and changes nothing.
#include <gtest/gtest.h>

#include "sim/SimTestClient.h"

using namespace simtest;

TEST(SimTimeSync, TakesTheOperatorsClockOrTheServerAndZone) {
    sim::SimOptions o;
    o.model = "K32R";
    auto sim = StartSimulator(o);
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);

    // Mode 1 takes a server name, a nation and a zone offset whose hour and minute are both
    // negative.
    EXPECT_EQ(
        Exchange(port, "/SyncTime.cgi?Cookie=" + sid +
                           "&Mode=1&ServerMode=0&Server=pool.ntp-1.example&NationID=18&Hour=-3&Minute=-30")
            .status,
        200);
    // The state keeps only the last accepted request.
    auto sync = sim->State().LastTimeSync();
    ASSERT_TRUE(sync.has_value());
    EXPECT_EQ(sync->mode, 1);
    EXPECT_EQ(sync->server, "pool.ntp-1.example");
    EXPECT_EQ(sync->nationId, 18);
    EXPECT_EQ(sync->gmtHour, -3);
    EXPECT_EQ(sync->gmtMinute, -30);

    // Mode 0 sets the clock from explicit fields. 2024 is a leap year, so 29 February is accepted
    // here, while the 2023 case below is refused.
    EXPECT_EQ(Exchange(port, "/SyncTime.cgi?Cookie=" + sid +
                                 "&Mode=0&Year=2024&Month=2&Day=29&Hour=23&Minute=59&Second=58")
                  .status,
              200);
    // The second request replaces the first.
    sync = sim->State().LastTimeSync();
    ASSERT_TRUE(sync.has_value());
    EXPECT_EQ(sync->mode, 0);
    EXPECT_EQ(sync->year, 2024);
    EXPECT_EQ(sync->day, 29);
    EXPECT_EQ(sync->second, 58);
}

TEST(SimTimeSync, RefusesWhatADeviceCouldNotTake) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    // Other refusals here: hour 24, nation 75, a name with an underscore or 28 characters, and a
    // Server given with ServerMode 1.
    const char* bad[] = {
        "Mode=2",
        "Mode=0&Year=2023&Month=2&Day=29&Hour=1&Minute=2&Second=3", // no 29 February
        "Mode=0&Year=2023&Month=13&Day=1&Hour=1&Minute=2&Second=3",
        "Mode=0&Year=2023&Month=1&Day=1&Hour=24&Minute=2&Second=3",
        "Mode=1&ServerMode=0&NationID=75&Hour=0&Minute=0&Server=a.b",
        "Mode=1&ServerMode=0&NationID=18&Hour=-3&Minute=30&Server=a.b", // signs differ
        "Mode=1&ServerMode=0&NationID=18&Hour=-3&Minute=-30",           // a named server without its name
        "Mode=1&ServerMode=0&NationID=18&Hour=-3&Minute=-30&Server=a_b",
        "Mode=1&ServerMode=0&NationID=18&Hour=-3&Minute=-30&Server=abcdefghijabcdefghijabcdefgh", // 28
        "Mode=1&ServerMode=1&NationID=18&Hour=-3&Minute=-30&Server=a.b",
        "Mode=1&ServerMode=1&NationID=x&Hour=-3&Minute=-30",
    };
    for (const char* query : bad)
        EXPECT_EQ(Exchange(port, "/SyncTime.cgi?Cookie=" + sid + "&" + query).status, 400) << query;
    // None of the refused requests is kept.
    EXPECT_FALSE(sim->State().LastTimeSync().has_value());

    // Only a supervisor may set the clock.
    const std::string guest = Login(port, "guest", "0000");
    ASSERT_FALSE(guest.empty());
    // Only "not 200" is checked, so any refusal status passes.
    EXPECT_NE(
        Exchange(port, "/SyncTime.cgi?Cookie=" + guest + "&Mode=1&ServerMode=1&NationID=0&Hour=-12&Minute=0")
            .status,
        200);
    EXPECT_FALSE(sim->State().LastTimeSync().has_value());
}
