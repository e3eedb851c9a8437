/*
 * Checks the main window's stream commands, its login-status mapping and its device configuration
 * fetch. Pure helpers are tested on plain values first. The fixture tests then start a simulated
 * device and log in, run a command, and read the device's recorded requests in the order they were
 * sent. Stopping the device afterwards shows how each command reports a device that no longer
 * answers.
 */
#include "mainwnd/DeviceConfigFetch.h"
#include "mainwnd/LoginStatusAction.h"
#include "mainwnd/StreamCommands.h"

#include <gtest/gtest.h>

#include "mainwnd/MainwndSimSession.h"

using mainwndtest::SimSessionTest;

// Resolution only flips between 0 and 1, and quality steps 0→1→2 and back to 0; any value outside
// those ranges yields nullopt.
TEST(StreamCommands, ResolutionTogglesAndQualityCycles) {
    EXPECT_EQ(NextResolution(0), 1);
    EXPECT_EQ(NextResolution(1), 0);
    EXPECT_EQ(NextResolution(2), std::nullopt);
    EXPECT_EQ(NextResolution(-1), std::nullopt);
    EXPECT_EQ(NextQuality(0), 1);
    EXPECT_EQ(NextQuality(1), 2);
    EXPECT_EQ(NextQuality(2), 0);
    EXPECT_EQ(NextQuality(3), std::nullopt);
}

TEST(StreamCommands, ColourReplyIsReadWithinItsBytes) {
    struct Case {
        const char* reply;
        // These expected values show the defaults for a missing or unreadable key: contrast 128,
        // brightness 0, hue 0.
        int con, bri, hue;
    } cases[] = {
        {"CON=200;BRI=10;", 200, 10, 0},
        {"", 128, 0, 0},
        {"BRI=7;HUE=33;CON=64;SAT=1;", 64, 7, 33},
        {"CON=12", 12, 0, 0},                  // no closing ";"
        {"HUE=", 128, 0, 0},                   // key at the very end
        {"HUE", 128, 0, 0},                    // key without "=" at the end
        {"CON=99999999999999999;", 128, 0, 0}, // more digits than a value has: first nine
        {"CON=x1;BRI=-5;", 0, -5, 0},
    };
    for (const Case& c : cases) {
        const ColourValues v = ParseColourReply(c.reply);
        // The overflow case only checks contrast, which keeps the first nine digits (999999999),
        // so its table row's 128 is never compared.
        if (std::string_view(c.reply).starts_with("CON=999")) {
            EXPECT_EQ(v.contrast, 999999999);
            continue;
        }
        EXPECT_EQ(v.contrast, c.con) << c.reply;
        EXPECT_EQ(v.brightness, c.bri) << c.reply;
        EXPECT_EQ(v.hue, c.hue) << c.reply;
    }
    // A reply that is not terminated: the parser sees only the given bytes.
    const char bytes[] = {'B', 'R', 'I', '=', '4', '2', '9', '9'};
    // The view covers six bytes, "BRI=42", so the trailing "99" lies outside it and brightness is
    // 42, not 4299.
    EXPECT_EQ(ParseColourReply(std::string_view(bytes, 6)).brightness, 42);
}

TEST(LoginStatusAction, CodesOfTheLoginThread) {
    // 125 seconds shows as 02:05; 6005 seconds (100 minutes and 5 seconds) is expected as 00:05,
    // so only two minute digits remain.
    EXPECT_EQ(LoginStatusActionOf(0, 125).text, "ESCAPED TIME:  02:05");
    EXPECT_EQ(LoginStatusActionOf(0, 6005).text, "ESCAPED TIME:  00:05");
    EXPECT_EQ(LoginStatusActionOf(1, 0).text, "Start login");
    EXPECT_EQ(LoginStatusActionOf(2, 0).text, "Server is too busy!! Try later !!");
    EXPECT_EQ(LoginStatusActionOf(3, 0).text, "Login process is failed,wait a moment !!");
    EXPECT_EQ(LoginStatusActionOf(7, 0).text,
              "System relogin too many user.Wait for 40 sec!!\nApplication will try again.");
    EXPECT_EQ(LoginStatusActionOf(5, 0).kind, LoginStatusAction::ConnectButtonImage);
    EXPECT_EQ(LoginStatusActionOf(5, 0).imageState, 0);
    EXPECT_EQ(LoginStatusActionOf(6, 0).imageState, 1);
    EXPECT_EQ(LoginStatusActionOf(8, 0).kind, LoginStatusAction::InvalidateStatus);
    EXPECT_EQ(LoginStatusActionOf(4, 0).kind, LoginStatusAction::None);
    EXPECT_EQ(LoginStatusActionOf(-1, 0).kind, LoginStatusAction::None);
}

class ConfigFetchTest : public SimSessionTest {};

// K87R from firmware 1024 and K32R from 0003 fetch everything in one "ALL" request; older firmware
// makes eleven per-section requests, starting with "IP".
TEST_F(ConfigFetchTest, OlderFirmwareReadsElevenSectionsNewerOneAllRequest) {
    struct Case {
        const char* model;
        const char* firmware;
        int requests;
        const char* firstOption;
    } cases[] = {
        {"K87R", "1023", 11, "IP"}, {"K87R", "1024", 1, "ALL"}, {"K87R", "1100", 1, "ALL"},
        {"K32R", "0002", 11, "IP"}, {"K32R", "0003", 1, "ALL"},
    };
    for (const Case& c : cases) {
        StartDevice(c.model, c.firmware);
        LogIn();
        app->m_SysCfgONLINE.bytes[200] = 0x77;
        EXPECT_TRUE(FetchDeviceConfigSections(*g_lpApp)) << c.model << " " << c.firmware;
        const auto requests = device->Requests();
        ASSERT_EQ(int(requests.size()), c.requests) << c.model << " " << c.firmware;
        ASSERT_FALSE(requests[0].params.empty());
        EXPECT_EQ(requests[0].params[0].second, c.firstOption);
        // In the per-section order, the second section is ONLINE, the eighth depends on the model
        // (PERI or DVRLIVE), and the last is DNS.
        if (c.requests == 11) {
            EXPECT_EQ(requests[1].params[0].second, "ONLINE");
            EXPECT_EQ(requests[7].params[0].second, std::string(c.model) == "K32R" ? "PERI" : "DVRLIVE");
            EXPECT_EQ(requests[10].params[0].second, "DNS");
        }
        device->Stop();
    }
}

TEST_F(ConfigFetchTest, AFailedSectionStopsTheFetch) {
    StartDevice("K87R", "1023");
    LogIn();
    // With the device stopped, the first section request fails, and the fetch returns false rather
    // than going on.
    device->Stop(); // nothing answers any more
    EXPECT_FALSE(FetchDeviceConfigSections(*g_lpApp));
}

class StreamCommandTest : public SimSessionTest {};

TEST_F(StreamCommandTest, ResolutionQualityAndColourReachTheDevice) {
    StartDevice("K87R");
    LogIn();
    EXPECT_TRUE(SendResolutionCommand(1));
    EXPECT_TRUE(SendQualityCommand(2));
    ColourValues colours;
    EXPECT_TRUE(FetchColourValues(&colours));
    const auto requests = device->Requests();
    // Each command makes exactly one request, in call order, and every request's first parameter
    // is the session cookie.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/Setresolution.cgi");
    ASSERT_EQ(requests[0].params.size(), 2u);
    EXPECT_EQ(requests[0].params[0].first, "Cookie");
    EXPECT_EQ(requests[0].params[1], (std::pair<std::string, std::string>{"RES", "1"}));
    EXPECT_EQ(requests[1].params[1], (std::pair<std::string, std::string>{"QUA", "2"}));
    EXPECT_EQ(requests[2].path, "/GetColor.cgi");
    EXPECT_GE(colours.contrast, 0);
    EXPECT_LE(colours.contrast, 255);
    device->Stop();
    // Once the device has stopped, both sending and fetching report failure.
    EXPECT_FALSE(SendResolutionCommand(0));
    EXPECT_FALSE(FetchColourValues(&colours));
}
