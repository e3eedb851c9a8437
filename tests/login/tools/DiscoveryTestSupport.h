// Discovery against simulated devices on loopback: the simulators listen on
// one free UDP port of every local address, requests go to 127.255.255.255
// (the loopback broadcast), answers come back to another free port. Nothing
// leaves the machine.
#pragma once

#include "login/LoginTestSupport.h"

#include "sim/DeviceSimulator.h"

#include <memory>
#include <string>
#include <vector>

namespace logintest {

class DiscoveryNet {
  public:
    DiscoveryNet();
    ~DiscoveryNet();
    // Starts a device answering discovery on the shared port; null on failure.
    sim::DeviceSimulator* AddDevice(const std::string& model, int kind = -1, bool noise = false);
    uint16_t AnswerPort() const { return m_answerPort; }

  private:
    uint16_t m_devicePort = 0;
    uint16_t m_answerPort = 0;
    std::vector<std::unique_ptr<sim::DeviceSimulator>> m_devices;
};

// A UDP port free at the moment of the call.
uint16_t FreeUdpPort();

} // namespace logintest
