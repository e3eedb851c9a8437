// A system object for one test, with a simulated device on loopback that it
// is logged in to (the session id then travels as "Cookie").
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginReply.h"
#include "core/session/LoginResource.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "sim/DeviceSimulator.h"
#include "support/CoreSession.h"
#include "support/SimulatedDevice.h"

namespace mainwndtest {

using testsupport::SystemObjectScope;

class SimSessionTest : public ::testing::Test {
  protected:
    // Sets the product id and firmware straight from the simulator without a login. Tests that
    // need a session call LogIn afterwards.
    void StartDevice(const std::string& model = "K87R", const std::string& firmware = "") {
        testsupport::StartSimulatedDevice(device, model, firmware);
        // A fatal failure inside the helper returns only from the helper, so this check stops the
        // setup here.
        if (HasFatalFailure())
            return;
        app->str_ProductID = model;
        app->str_FWVersion = device->State().Firmware();
    }
    void LogIn() {
        // An empty result from the login helper counts as a failed login. Requests are cleared
        // afterwards, so RequestCount sees only the test's own calls.
        ASSERT_FALSE(testsupport::LogInWithSender().empty());
        device->ClearRequests();
    }
    void TearDown() override {
        if (device)
            device->Stop();
    }
    int RequestCount(const std::string& path) const {
        int n = 0;
        for (const auto& r : device->Requests())
            n += r.path == path;
        return n;
    }

    SystemObjectScope app;
    std::unique_ptr<sim::DeviceSimulator> device;
};

} // namespace mainwndtest
