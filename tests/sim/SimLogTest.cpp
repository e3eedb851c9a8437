// The request log, the command line and stopping.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "SimTestClient.h"
#include "sim/DevsimCommandLine.h"
#include "sim/HttpRequest.h"
#include "sim/RequestLog.h"

using namespace simtest;

TEST(SimRequest, ParsesTheClientsHeadsLeniently) {
    const std::string head = StreamRequestHead("ABC");
    // Drops the last 4 bytes, the blank line's "\r\n\r\n", so the text ends with the last header
    // line.
    const auto req = sim::ParseRequestHead(head.substr(0, head.size() - 4));
    ASSERT_TRUE(req);
    EXPECT_EQ(req->path, "/Getvideo.cgi");
    ASSERT_EQ(req->params.size(), 1u);
    EXPECT_EQ(*req->Param("Cookie"), "ABC");
    // The header line that holds literal "/r/n" text stays a single line, since only real CR LF
    // pairs split lines.
    EXPECT_EQ(req->headerLines[1], "Accept-Language: zh-tw/r/nAccept-Encoding: gzip, deflate");
    // With no Content-Length header the length stays empty, not zero.
    EXPECT_FALSE(req->contentLength);

    // Leniency: the trailing space in a value is kept, a line without a colon is tolerated, the
    // header name matches in any case, and the spaces before "12" are skipped.
    const auto withBody =
        sim::ParseRequestHead("GET /SetSysCfg.cgi?Option=DNS&Refresh=False&Cookie=X HTTP/1.1\r\n"
                              "Accept: */* \r\nno colon here\r\ncontent-length:  12\r\n");
    ASSERT_TRUE(withBody);
    ASSERT_EQ(withBody->params.size(), 3u);
    EXPECT_EQ(withBody->params[1].first, "Refresh");
    EXPECT_EQ(withBody->params[1].second, "False");
    EXPECT_EQ(withBody->contentLength, 12u);

    // A line with no path and version is refused, and so is a version other than HTTP.
    EXPECT_FALSE(sim::ParseRequestHead("GARBAGE\r\n"));
    EXPECT_FALSE(sim::ParseRequestHead("GET /x FTP/1.0\r\n"));
}

// Requests() keeps the full text, password and body included, while LogLines() masks them.
TEST(SimRequestLog, RedactsSecretsButTestsSeeThemAll) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    // A SECURE body of 196 bytes whose byte 2 is nonzero; the log must hide it.
    std::vector<uint8_t> secure(196, 0);
    secure[2] = 5;
    Exchange(port, "/SetSysCfg.cgi?Option=SECURE&Cookie=" + sid, secure, true);
    Exchange(port, "/RS485Cmd.cgi?Control=K87R&MASTER=1&Cookie=" + sid, {0x01, 0x10, 0x01, 0x32}, true);

    const auto records = sim->Requests();
    // Three records, in order: the login, the SECURE set, and the RS485 command.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(*std::find_if(records[0].params.begin(), records[0].params.end(),
                            [](const auto& p) { return p.first == "Password"; }),
              (std::pair<std::string, std::string>("Password", "1234")));
    EXPECT_EQ(records[1].body, secure);
    EXPECT_EQ(records[0].status, 200);

    const auto lines = sim->LogLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& l : lines) {
        // The client's port is ephemeral and may hold the password's digits.
        const size_t peer = l.find("\"peer\":\"127.0.0.1:");
        ASSERT_NE(peer, std::string::npos) << l;
        std::string rest = l;
        // peer + 8 is just past `"peer":"`, which is 8 characters, so find stops at the value's
        // closing quote. The erase removes the whole field through that quote.
        rest.erase(peer, l.find('"', peer + 8) + 1 - peer);
        EXPECT_EQ(rest.find("1234"), std::string::npos) << l;
        EXPECT_EQ(rest.find(sid), std::string::npos) << l;
        EXPECT_EQ(l.front(), '{');
        EXPECT_EQ(l.back(), '}');
    }
    EXPECT_NE(lines[0].find("[\"Password\",\"***\"]"), std::string::npos);
    EXPECT_NE(lines[0].find("\"path\":\"/Login.cgi\""), std::string::npos);
    // The body is masked but its length of 196 is still logged.
    EXPECT_NE(lines[1].find("\"bodyLength\":196,\"body\":\"***\""), std::string::npos) << lines[1];
    // A body that is not masked is logged as hex: {0x01, 0x10, 0x01, 0x32} becomes "01100132".
    EXPECT_NE(lines[2].find("\"body\":\"01100132\""), std::string::npos) << lines[2];
    // Header lines are logged verbatim, trailing space included.
    EXPECT_NE(lines[2].find("\"Accept: */* \""), std::string::npos);
    EXPECT_EQ(sim::JsonString("a\"b\\\x01"), "\"a\\\"b\\\\\\u0001\"");
}

TEST(SimLifecycle, StopEndsOpenStreamsAndIdleConnections) {
    auto sim = StartSimulator();
    const std::string sid = LoginWithDeviceInfo(sim->Port(), true);
    const int stream = Connect(sim->Port());
    SendBytes(stream, StreamRequestHead(sid));
    ASSERT_FALSE(ReadAtLeast(stream, 100, 5000).empty());
    // An idle connection that never sends a request must not hold up Stop either.
    const int idle = Connect(sim->Port()); // sends nothing
    ASSERT_GE(idle, 0);
    const auto t0 = std::chrono::steady_clock::now();
    sim->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    EXPECT_FALSE(sim->IsRunning());
    bool closed = false;
    ReadAll(stream, 5000, &closed);
    EXPECT_TRUE(closed);
    ::close(stream);
    ::close(idle);
    // After Stop the listener is gone, so a new connect fails with -1.
    EXPECT_EQ(Connect(sim->Port()), -1);
}

TEST(SimLifecycle, StartRefusesBadOptions) {
    sim::SimOptions o;
    o.model = "K99X";
    sim::DeviceSimulator unknown(o);
    std::string error;
    // An unknown model fails Start, and the error names the model.
    EXPECT_FALSE(unknown.Start(&error));
    EXPECT_NE(error.find("K99X"), std::string::npos);
    sim::SimOptions six;
    // Six accounts are refused at Start.
    six.accounts.assign(6, {"a", "b", 30, -1});
    EXPECT_FALSE(sim::DeviceSimulator(six).Start());
}

TEST(SimCommandLine, ParsesOptions) {
    // An account is user:password:level, with an optional fourth field for lifetime minutes:
    // "viewer:v:0:5" gives 5.
    const auto cl =
        sim::ParseDevsimCommandLine({"--port", "0", "--model", "K32R", "--firmware", "1005", "--account",
                                     "boss:pw:30", "--account", "viewer:v:0:5", "--fps", "25", "--seconds",
                                     "5", "--fault", "stream:junk@3", "--event", "alarm:1:2-4"});
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.options.port, 0);
    EXPECT_EQ(cl.options.model, "K32R");
    EXPECT_EQ(cl.options.firmware, "1005");
    ASSERT_EQ(cl.options.accounts.size(), 2u);
    EXPECT_EQ(cl.options.accounts[1].lifetimeMinutes, 5);
    EXPECT_EQ(cl.options.fps, 25);
    EXPECT_EQ(cl.seconds, 5);
    EXPECT_EQ(cl.options.faults.size(), 1u);
    EXPECT_EQ(cl.options.events.size(), 1u);

    const auto defaults = sim::ParseDevsimCommandLine({});
    EXPECT_EQ(defaults.options.port, 8081);
    EXPECT_EQ(defaults.options.model, "K87R");
    EXPECT_EQ(defaults.options.accounts[0].user, "admin");
    EXPECT_EQ(defaults.options.accounts[0].password, "1234");
    EXPECT_EQ(defaults.options.accounts[0].level, 30);
    EXPECT_TRUE(defaults.options.discovery);
    EXPECT_EQ(defaults.options.discoveryPort, 7777);
    EXPECT_FALSE(sim::ParseDevsimCommandLine({"--no-discovery"}).options.discovery);

    // Each input must give a non-empty error: level 15 (30 and 0 pass), a flag with no value, fps
    // 0, a two-digit firmware, an unknown flag, and a fault that does not parse.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--model", "X"},
                                                {"--account", "a:b:15"},
                                                {"--port"},
                                                {"--fps", "0"},
                                                {"--firmware", "10"},
                                                {"--bogus"},
                                                {"--fault", "x"}}) {
        EXPECT_FALSE(sim::ParseDevsimCommandLine(bad).error.empty()) << bad[0];
    }
    EXPECT_TRUE(sim::ParseDevsimCommandLine({"--help"}).help);
}

TEST(SimProgram, RunsForTheGivenSecondsAndExits) {
    // The program lands in bin/ beside this test's tests-bin/ (or where QUENNET_BIN says).
    std::string bin;
    if (const char* env = std::getenv("QUENNET_BIN"))
        bin = env;
    else
        bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
    const std::string program = bin + "/quennet-devsim";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    // --seconds 1 makes the program exit by itself. 2>&1 brings stderr into the text read back.
    const std::string cmd = program + " --port 0 --no-discovery --seconds 1 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    // pclose gives the wait status, and 0 means a normal exit with code 0.
    const int status = ::pclose(p);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("listening on 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("admin"), std::string::npos);
    EXPECT_NE(out.find("password 1234"), std::string::npos);
    // Other accounts' passwords stay unprinted (the ephemeral port may hold their digits).
    const std::string withoutPort = std::regex_replace(out, std::regex("127\\.0\\.0\\.1:[0-9]+"), "");
    EXPECT_EQ(withoutPort.find("2580"), std::string::npos) << out;
    EXPECT_NE(out.find("stopped"), std::string::npos);
}
