// Shared pieces of the firmware upgrade tests: firmware files written into a
// temporary folder, a simulated device logged in to as the background login
// leaves it, short upload pauses, and the checks of what the device received.
#pragma once

#include "../LoginTestSupport.h"
#include "services/firmware/FirmwareTestFiles.h"
#include "sim/DeviceSimulator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace upgradetest {

// Pauses of a few milliseconds and time-outs of one second, for the life of
// the object.
class ShortTimings {
  public:
    ShortTimings();
    ~ShortTimings();
};

// A simulated device of the model, logged in to as "admin": the session id,
// model and firmware are in the system object, the server target points at it.
struct UpgradeDevice {
    std::unique_ptr<sim::DeviceSimulator> sim;
    std::string sessionId;
};
UpgradeDevice StartLoggedInDevice(const std::string& model, const std::string& firmware,
                                  std::vector<sim::FaultSpec> faults = {});

// Waits (bounded) while the Qt events run.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

} // namespace upgradetest
