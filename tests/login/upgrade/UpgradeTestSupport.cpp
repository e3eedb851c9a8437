/*
 * Gives the upgrade tests short upload pauses and time-outs, a simulated device already logged in
 * to, and a bounded wait that keeps Qt events running. ShortTimings writes its short values when
 * built and puts back a default UpgradeTimings when destroyed, so any timings a test changes while
 * it lives are undone too. StartLoggedInDevice points the server target and session at the device,
 * so it must run before anything that reads them.
 */
#include "UpgradeTestSupport.h"

#include "core/session/SessionGlobals.h"
#include "services/firmware/UpgradeTimings.h"
#include "support/CoreSession.h"

#include <QTest>

#include <fstream>

#include <gtest/gtest.h>

namespace upgradetest {

ShortTimings::ShortTimings() {
    UpgradeTimings t;
    t.keepAliveSendTimeoutS = 1;
    t.kernelKeepAlivePauseMs = 5;
    t.partsHeaderPauseMs = 5;
    t.kernelHeaderPauseMs = 5;
    t.partsSendTimeoutS = 1;
    t.kernelSendTimeoutS = 1;
    t.replyTimeoutS = 1;
    t.requestTimeoutS = 1;
    t.closePauseMs = 5;
    SetUpgradeTimings(t);
}

ShortTimings::~ShortTimings() {
    SetUpgradeTimings(UpgradeTimings{});
}

UpgradeDevice StartLoggedInDevice(const std::string& model, const std::string& firmware,
                                  std::vector<sim::FaultSpec> faults) {
    UpgradeDevice device;
    sim::SimOptions options;
    options.model = model;
    options.firmware = firmware;
    options.faults = std::move(faults);
    // Stall faults hold the device for 30 s, far longer than the one-second time-outs that
    // ShortTimings sets.
    options.stallSeconds = 30;
    device.sim = logintest::StartSimulator(options);
    EXPECT_TRUE(device.sim);
    if (!device.sim)
        return device;
    g_strLocalIPAddress = "127.0.0.1";
    SetServerTarget("127.0.0.1", device.sim->Port());
    device.sessionId = testsupport::LogInWithSender();
    return device;
}

// qWaitFor keeps processing events and returns true as soon as the condition holds, or false once
// timeoutMs has passed.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace upgradetest
