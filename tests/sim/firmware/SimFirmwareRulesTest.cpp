// What the simulated device checks of a chunked firmware upload: the part
// types of its model, the order of the requests, and the planned faults.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../SimTestClient.h"
#include "sim/FaultPlan.h"

using namespace simtest;

namespace {

std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(i * 13 + 1);
    return out;
}

} // namespace

TEST(SimFirmwareRules, ChunkedTypesFollowTheModel) {
    struct Case {
        const char* model;
        const char* startType; // null: none
        const char* endType;
        int status;
    };
    const Case cases[] = {
        {"K87R", "3", "3", 200},    {"K87R", "17", "17", 200},        {"K87R", "18", "18", 400},
        {"K85R", "2", "5", 400},    {"K83R", nullptr, "KERNEL", 400}, {"K32R", nullptr, "KERNEL", 200},
        {"K77S", nullptr, "", 200}, {"K40T", nullptr, "3", 400},      {"K73S", nullptr, "HTML", 200},
    };
    for (const Case& c : cases) {
        sim::SimOptions o;
        o.model = c.model;
        auto sim = StartSimulator(o);
        const uint16_t port = sim->Port();
        const std::string sid = Login(port);
        std::string start = "/UpgradeFW.cgi?Upgrade=Start&FileSize=10";
        if (c.startType)
            start += std::string("&Type=") + c.startType;
        // A part of one chunk: the start announces it without data.
        const int startStatus = Exchange(port, start + "&Cookie=" + sid).status;
        const int endStatus = Exchange(port,
                                       std::string("/UpgradeFW.cgi?Upgrade=Finished&Type=") + c.endType +
                                           "&Reboot=1&Cookie=" + sid,
                                       Bytes(10), true)
                                  .status;
        const std::string label =
            std::string(c.model) + " " + (c.startType ? c.startType : "-") + "/" + c.endType;
        EXPECT_EQ(c.status == 200 ? startStatus : std::max(startStatus, endStatus), c.status) << label;
        const auto parts = sim->State().FirmwareParts();
        ASSERT_EQ(parts.size(), c.status == 200 ? 1u : 0u) << label;
        if (c.status == 200) {
            EXPECT_EQ(parts[0].typeText, c.endType) << label;
            EXPECT_EQ(parts[0].checksum, sim::Fnv1a(sim::kFnvStart, Bytes(10))) << label;
            EXPECT_TRUE(parts[0].reboot) << label;
        }
    }
}

// A part that fits one request: its data go with "Start", and a "Finished"
// without data names its type and the reboot.
TEST(SimFirmwareRules, APartInItsStartRequestEndsWithAnEmptyFinished) {
    sim::SimOptions o;
    o.model = "K87R";
    auto sim = StartSimulator(o);
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    // An empty "Finished" with no part just sent whole is refused.
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=3&Cookie=" + sid).status, 400);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=10&Type=3&Cookie=" + sid, Bytes(5), true)
                  .status,
              200);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=3&Cookie=" + sid).status, 400);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=10&Type=3&Cookie=" + sid, Bytes(10), true)
                  .status,
              200);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=3&Reboot=1&Cookie=" + sid).status, 200);
    const auto parts = sim->State().FirmwareParts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].typeText, "3");
    EXPECT_EQ(parts[0].checksum, sim::Fnv1a(sim::kFnvStart, Bytes(10)));
    EXPECT_TRUE(parts[0].reboot);
}

TEST(SimFirmwareRules, RequestsOutOfOrderAreRefused) {
    auto sim = StartSimulator();
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    // A middle or last chunk with no part started, a middle chunk without data.
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Cookie=" + sid, Bytes(10), true).status, 400);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=1&Cookie=" + sid, Bytes(10), true).status,
              400);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=20&Type=1&Cookie=" + sid).status, 200);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Cookie=" + sid).status, 400);
    // The end of a part that is still short of its size.
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=20&Type=1&Cookie=" + sid).status, 200);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=1&Cookie=" + sid, Bytes(10), true).status,
              400);
    EXPECT_TRUE(sim->State().FirmwareParts().empty());
}

TEST(SimFirmwareRules, FirmwareFaultSpecs) {
    const auto close = sim::ParseFaultSpec("firmware:close=1000@2");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->kind, sim::FaultKind::Close);
    EXPECT_EQ(close->value, 1000);
    EXPECT_EQ(close->frame, 2u);
    const auto refuse = sim::ParseFaultSpec("firmware:status=500");
    ASSERT_TRUE(refuse);
    EXPECT_EQ(refuse->frame, 0u);
    EXPECT_TRUE(sim::ParseFaultSpec("firmware:stall"));
    EXPECT_FALSE(sim::ParseFaultSpec("firmware:junk"));
    EXPECT_FALSE(sim::ParseFaultSpec("firmware:longer"));
    EXPECT_FALSE(sim::ParseFaultSpec("/Login.cgi:close"));
    const auto headClose = sim::ParseFaultSpec("firmware:headclose@1");
    ASSERT_TRUE(headClose);
    EXPECT_EQ(headClose->kind, sim::FaultKind::CloseAfterHead);
    EXPECT_EQ(headClose->frame, 1u);
    const auto refusal = sim::ParseFaultSpec("firmware:refuse=300@1");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, sim::FaultKind::Refuse);
    EXPECT_EQ(refusal->value, 300);
    EXPECT_FALSE(sim::ParseFaultSpec("/UpgradeFW.cgi:refuse"));
    EXPECT_FALSE(sim::ParseFaultSpec("stream:refuse"));
}

// A device that takes a part whole before its "Finished" and then refuses
// connections for a while, so that request cannot reach it; a part whose
// last bytes come with its "Finished" sees no refusal.
TEST(SimFirmwareRules, ARefusalFollowsAPartTakenWholeBeforeItsEnd) {
    sim::SimOptions o;
    o.model = "K87R";
    o.faults = {{sim::kFirmwareFaultTarget, sim::FaultKind::Refuse, 0, 0},
                {sim::kFirmwareFaultTarget, sim::FaultKind::Refuse, 500, 1}};
    auto sim = StartSimulator(o);
    const uint16_t port = sim->Port();
    const std::string sid = Login(port);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=20&Type=3&Cookie=" + sid, Bytes(10), true)
                  .status,
              200);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=3&Cookie=" + sid, Bytes(10), true).status,
              200);
    EXPECT_EQ(Exchange(port, "/UpgradeFW.cgi?Upgrade=Start&FileSize=10&Type=4&Cookie=" + sid, Bytes(10), true)
                  .status,
              200);
    EXPECT_FALSE(Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=4&Reboot=1&Cookie=" + sid).connected);
    // It listens again after the refusal.
    Reply end;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!end.connected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        end = Exchange(port, "/UpgradeFW.cgi?Upgrade=Finished&Type=4&Reboot=1&Cookie=" + sid);
    }
    EXPECT_EQ(end.status, 200);
    const auto parts = sim->State().FirmwareParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(parts[0].reboot);
    EXPECT_TRUE(parts[1].reboot);
}
