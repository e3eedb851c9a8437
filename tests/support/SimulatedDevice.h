// A simulated device on loopback with the session pointed at it: the tests
// that talk to a device start it through here.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/session/SessionGlobals.h"
#include "sim/DeviceSimulator.h"

namespace testsupport {

// Starts a device of the model (and firmware, the model's own when empty)
// into device and makes it the session's server. stallSeconds: how long a
// command left unanswered by a fault holds its connection before the device
// drops it (0: the simulator's own bound).
inline void StartSimulatedDevice(std::unique_ptr<sim::DeviceSimulator>& device, const std::string& model,
                                 const std::string& firmware = "", int stallSeconds = 0) {
    sim::SimOptions o;
    o.model = model;
    o.firmware = firmware;
    if (stallSeconds > 0)
        o.stallSeconds = stallSeconds;
    device = std::make_unique<sim::DeviceSimulator>(o);
    std::string error;
    ASSERT_TRUE(device->Start(&error)) << error;
    g_strLocalIPAddress = "127.0.0.1";
    SetServerTarget("127.0.0.1", device->Port());
}

} // namespace testsupport
