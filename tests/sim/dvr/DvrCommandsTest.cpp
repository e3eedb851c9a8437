// The DVR's key=value settings: the clock that "/SetDvrDate.cgi" sets, the
// record settings, their checks, and which devices answer them; the motion
// areas and the timer table kept in DVRLIVE and DVRREC.
#include <gtest/gtest.h>

#include "sim/SimTestClient.h"
#include "sim/dvr/DvrSettings.h"

using namespace simtest;

namespace {

// Starts a simulator of the given model and firmware through StartSimulator and logs in with the
// default credentials. A failed login leaves sid empty, and later requests still send it.
struct Dvr {
    explicit Dvr(const std::string& model = "K87R", const std::string& firmware = "") {
        sim::SimOptions o;
        o.model = model;
        o.firmware = firmware;
        device = StartSimulator(o);
        sid = Login(device->Port());
    }
    // Get sends the cookie as the only query. Set puts the caller's query after the cookie.
    Reply Get(const std::string& path) { return Exchange(device->Port(), path + "?Cookie=" + sid); }
    Reply Set(const std::string& path, const std::string& query) {
        return Exchange(device->Port(), path + "?Cookie=" + sid + "&" + query);
    }
    // std::stoi throws when the key is missing, so the test fails with an exception rather than an
    // assertion.
    int Num(const Reply& r, const std::string& key) { return std::stoi(KeyValue(r.Text(), key + "=")); }
    std::unique_ptr<sim::DeviceSimulator> device;
    std::string sid;
};

// Every CH flag is 1, so all groups apply. DAYOFWEEK=4 agrees with the given day, as
// CalendarHelpers checks.
const char* kDateQuery = "YEAR=2006&MONTH=12&DAY=21&DAYOFWEEK=4&HOUR=9&MINUTE=5&SECOND=0&FORMAT=2&"
                         "DAYLIGHTSAVING=1&CHDATE=1&CHFORMAT=1&CHDAYLIGHT=1&CHDAYLIGHTTIME=1&"
                         "STARTWEEKINDEX=1&STARTDAYOFWEEK=0&STARTMONTH=3&STARTHOUR=2&STARTMINUTE=0&"
                         "ENDWEEKINDEX=4&ENDDAYOFWEEK=0&ENDMONTH=9&ENDHOUR=3&ENDMINUTE=0&ADJUSTHOUR=0&"
                         "ADJUSTMINUTE=30";

} // namespace

TEST(SimDvrDate, SetClockRunsFromTheNewTimeAndTheRuleRoundTrips) {
    Dvr dvr;
    ASSERT_EQ(dvr.Set("/SetDvrDate.cgi", kDateQuery).status, 200);
    const Reply r = dvr.Get("/GetDvrDate.cgi");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(dvr.Num(r, "YEAR"), 2006);
    EXPECT_EQ(dvr.Num(r, "MONTH"), 12);
    EXPECT_EQ(dvr.Num(r, "DAY"), 21);
    EXPECT_EQ(dvr.Num(r, "HOUR"), 9);
    EXPECT_GE(dvr.Num(r, "MINUTE"), 5); // the clock runs on
    EXPECT_EQ(dvr.Num(r, "FORMAT"), 2);
    EXPECT_EQ(dvr.Num(r, "DAYLIGHTSAVING"), 1);
    EXPECT_EQ(dvr.Num(r, "STARTMONTH"), 3);
    EXPECT_EQ(dvr.Num(r, "STARTWEEKINDEX"), 1);
    EXPECT_EQ(dvr.Num(r, "ADJUSTHOUR"), 0);
    EXPECT_EQ(dvr.Num(r, "ADJUSTMINUTE"), 30);
}

TEST(SimDvrDate, UnflaggedGroupsAreLeftAsTheyWere) {
    Dvr dvr;
    const Reply before = dvr.Get("/GetDvrDate.cgi");
    std::string q = kDateQuery;
    // The replacement lengths equal the matched text, so only the flag digit changes. The date and
    // daylight rule must stay, while FORMAT, still flagged, is applied.
    q.replace(q.find("CHDATE=1"), 8, "CHDATE=0");
    q.replace(q.find("CHDAYLIGHTTIME=1"), 16, "CHDAYLIGHTTIME=0");
    ASSERT_EQ(dvr.Set("/SetDvrDate.cgi", q).status, 200);
    const Reply after = dvr.Get("/GetDvrDate.cgi");
    EXPECT_EQ(dvr.Num(after, "YEAR"), dvr.Num(before, "YEAR"));
    EXPECT_EQ(dvr.Num(after, "STARTMONTH"), dvr.Num(before, "STARTMONTH"));
    EXPECT_EQ(dvr.Num(after, "FORMAT"), 2);
}

TEST(SimDvrDate, ImpossibleOrMalformedChangesAreRefusedWhole) {
    Dvr dvr;
    const Reply before = dvr.Get("/GetDvrDate.cgi");
    struct Case {
        const char* from;
        const char* to;
    };
    // Each case breaks one field of an otherwise valid query: an impossible day or month, a
    // weekday that disagrees with the date, a non-number, a rule month, an invalid flag value, or
    // an invalid format. FORMAT and YEAR staying unchanged afterwards shows nothing was partly
    // applied.
    for (const Case c :
         {Case{"DAY=21", "DAY=31"}, Case{"MONTH=12", "MONTH=13"}, Case{"DAYOFWEEK=4", "DAYOFWEEK=2"},
          Case{"HOUR=9", "HOUR=x"}, Case{"STARTMONTH=3", "STARTMONTH=12"}, Case{"CHFORMAT=1", "CHFORMAT=2"},
          Case{"FORMAT=2", "FORMAT=3"}}) {
        std::string q = kDateQuery;
        q.replace(q.find(c.from), std::string(c.from).size(), c.to);
        EXPECT_EQ(dvr.Set("/SetDvrDate.cgi", q).status, 400) << c.to;
    }
    const Reply after = dvr.Get("/GetDvrDate.cgi");
    EXPECT_EQ(dvr.Num(after, "FORMAT"), dvr.Num(before, "FORMAT"));
    EXPECT_EQ(dvr.Num(after, "YEAR"), dvr.Num(before, "YEAR"));
}

TEST(SimDvrDate, OnlyTheDvrFamilyWithNewFirmwareAnswers) {
    // The same model answers 404 with firmware 1057, while a K83R with 1058 answers 200.
    EXPECT_EQ(Dvr("K87R", "1057").Get("/GetDvrDate.cgi").status, 404);
    EXPECT_EQ(Dvr("K32R").Get("/GetRecordSetting.cgi").status, 404);
    EXPECT_EQ(Dvr("K83R", "1058").Get("/GetRecordSetting.cgi").status, 200);
}

TEST(SimDvrDate, CalendarHelpers) {
    EXPECT_EQ(sim::DayOfWeek(2006, 12, 21), 4); // a Thursday
    EXPECT_EQ(sim::DayOfWeek(2000, 1, 1), 6);
    EXPECT_TRUE(sim::IsValidDvrDateTime({2008, 2, 29, 23, 59, 59}));
    // A century year not divisible by 400 and a non-leap year have no 29 February, and April has
    // 30 days.
    EXPECT_FALSE(sim::IsValidDvrDateTime({2100, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(sim::IsValidDvrDateTime({2007, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(sim::IsValidDvrDateTime({2007, 4, 31, 0, 0, 0}));
}

TEST(SimRecordSetting, FlaggedValuesAreStoredAndOthersKept) {
    // CHMANUALREC=0 leaves MANUAL as it was, while every other flagged value must be stored.
    Dvr dvr("K85R");
    const Reply before = dvr.Get("/GetRecordSetting.cgi");
    ASSERT_EQ(before.status, 200);
    EXPECT_EQ(dvr.Num(before, "SUPPORTMODE"), 7);
    ASSERT_EQ(dvr.Set("/SetRecordSetting.cgi",
                      "CHMANUALREC=0&CHEVENTREC=1&EVENT=0&CHTIMERREC=0&CHOV=0&CHQT=1&QUALITY=16&CHRECMODE=1&"
                      "RECMODE=2&CHMOTIONRATE=0&CHMANUALRATE=1&MANUALRATETYPE=3&CHTIMERRATE=0&CHIPSSHARE=1&"
                      "RECORDFIX=0")
                  .status,
              200);
    const Reply after = dvr.Get("/GetRecordSetting.cgi");
    EXPECT_EQ(dvr.Num(after, "MANUAL"), dvr.Num(before, "MANUAL"));
    EXPECT_EQ(dvr.Num(after, "EVENT"), 0);
    EXPECT_EQ(dvr.Num(after, "QUALITY"), 16);
    EXPECT_EQ(dvr.Num(after, "RECMODE"), 2);
    EXPECT_EQ(dvr.Num(after, "MANUALRATETYPE"), 3);
    EXPECT_EQ(dvr.Num(after, "RECORDFIX"), 0);
}

TEST(SimRecordSetting, OutOfRangeValuesAreRefused) {
    Dvr dvr;
    // Each query carries one bad value, including a flagged manual setting with no value and a
    // flag of 5. QUALITY still reads 10 afterwards because none of them was stored.
    for (const char* q :
         {"CHQT=1&QUALITY=7&CHIPSSHARE=1&RECORDFIX=1", "CHRECMODE=1&RECMODE=3&CHIPSSHARE=1&RECORDFIX=1",
          "CHMANUALRATE=1&MANUALRATETYPE=4&CHIPSSHARE=1&RECORDFIX=1",
          "CHMANUALREC=1&CHIPSSHARE=1&RECORDFIX=1", "CHOV=5&CHIPSSHARE=1&RECORDFIX=1"})
        EXPECT_EQ(dvr.Set("/SetRecordSetting.cgi", q).status, 400) << q;
    EXPECT_EQ(dvr.Num(dvr.Get("/GetRecordSetting.cgi"), "QUALITY"), 10);
}

TEST(SimDvrSections, MotionAreasAndTimerRowsComeBackAsWritten) {
    Dvr dvr;
    // The DVRLIVE block is fetched raw, edited at one byte, written back with its body and
    // Content-Length, and must read back unchanged.
    const std::string getLive = "/GetSysCfg.cgi?Option=DVRLIVE&Size=772&Cookie=" + dvr.sid;
    Reply live = Exchange(dvr.device->Port(), getLive);
    ASSERT_EQ(live.body.size(), 772u);
    EXPECT_EQ(live.body[0x184], 0xFF); // channel 1's top row is left out by default
    // 0x184 + 24 × 5 + 23 is offset 0x213.
    live.body[0x184 + 24 * 5 + 23] = 0x80;
    ASSERT_EQ(Exchange(dvr.device->Port(), "/SetSysCfg.cgi?Option=DVRLIVE&Size=772&Cookie=" + dvr.sid,
                       live.body, true)
                  .status,
              200);
    EXPECT_EQ(Exchange(dvr.device->Port(), getLive).body, live.body);

    const std::string getRec = "/GetSysCfg.cgi?Option=DVRREC&Size=132&Cookie=" + dvr.sid;
    Reply rec = Exchange(dvr.device->Port(), getRec);
    ASSERT_EQ(rec.body.size(), 132u);
    EXPECT_EQ(rec.body[0x57], 8); // MON-FRI
    EXPECT_EQ(rec.body[0x5e] | rec.body[0x5f] << 8, 0x0900);
    // The edits land at offsets 0x5D and 0x78, and the whole 132 bytes must read back as written.
    rec.body[0x57 + 6] = 10;
    rec.body[0x6c + 12] = 0x1E;
    ASSERT_EQ(Exchange(dvr.device->Port(), "/SetSysCfg.cgi?Option=DVRREC&Size=132&Cookie=" + dvr.sid,
                       rec.body, true)
                  .status,
              200);
    EXPECT_EQ(Exchange(dvr.device->Port(), getRec).body, rec.body);
}
