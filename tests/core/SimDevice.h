// A simulated device on loopback with the system object pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/CoreTestSupport.h"
#include "core/session/SessionGlobals.h"
#include "sim/DeviceSimulator.h"
#include "support/SimulatedDevice.h"

namespace coretest {

// A fixture with a system object in scope and a simulated device that a test starts when it needs
// one.
class SimDeviceTest : public ::testing::Test {
  protected:
    // Returns early after a fatal start failure. Otherwise it clears the host name and puts the
    // credentials, the model and the simulator's firmware into the app.
    void StartDevice(const std::string& model = "K87R", const std::string& firmware = "") {
        testsupport::StartSimulatedDevice(device, model, firmware);
        if (HasFatalFailure())
            return;
        app->CSettingINI.m_szHostName.clear();
        app->CSettingINI.m_strUserName = "admin";
        app->CSettingINI.m_strUserPassword = "1234";
        app->str_ProductID = model;
        app->str_FWVersion = device->State().Firmware();
    }
    // Runs before the members are destroyed, so lp_MainDialog is cleared while the system object
    // still exists.
    void TearDown() override {
        app->lp_MainDialog = nullptr;
        if (device)
            device->Stop();
    }
    // The request as the device received it, byte for byte.
    static std::string RequestBytes(const sim::RequestRecord& r) {
        // Rebuilds the target in the parameters' received order, e.g. /a with x=1 and y=2 gives
        // /a?x=1&y=2, then adds the header lines, a blank line and the body.
        std::string target = r.path;
        for (size_t i = 0; i < r.params.size(); ++i)
            target += (i == 0 ? "?" : "&") + r.params[i].first + "=" + r.params[i].second;
        std::string bytes = r.method + " " + target + " HTTP/1.1\r\n";
        for (const auto& line : r.headerLines)
            bytes += line + "\r\n";
        bytes += "\r\n";
        bytes.append(r.body.begin(), r.body.end());
        return bytes;
    }

    // Declared before device, so the device is destroyed first and the system object last.
    SystemObjectScope app;
    std::unique_ptr<sim::DeviceSimulator> device;
};

} // namespace coretest
