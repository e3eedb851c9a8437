// A simulated device with a logged-in session and a system object, for the
// remote-control tests: the key commands go to the simulator over loopback.
#pragma once

#include "core/session/CControlDeviceList.h"
#include "sim/DeviceSimulator.h"
#include "support/TempProgramFolder.h"

#include <string>
#include <vector>

namespace keytest {

class KeySimSession {
  public:
    explicit KeySimSession(const std::string& model, int multiChannel = 0, int userLevel = 30);
    ~KeySimSession();

    sim::DeviceSimulator& Sim() { return *m_sim; }
    CControlDeviceList& Devices() { return m_devices; }
    const testsupport::TempProgramFolder& Home() const { return m_home; }
    // Requests to a path since the last ClearRequests.
    std::vector<sim::RequestRecord> Requests(const std::string& path) const;
    // Loads the shipped device-key file and binds the types.
    void LoadShippedCtrlFile();

    // Message boxes shown since construction.
    std::vector<std::string> messages;

  private:
    testsupport::TempProgramFolder m_home;
    std::unique_ptr<sim::DeviceSimulator> m_sim;
    CControlDeviceList m_devices;
    void* m_oldHandler = nullptr;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> v);
std::string Param(const sim::RequestRecord& r, const std::string& name);
std::vector<std::string> ParamNames(const sim::RequestRecord& r);

} // namespace keytest
