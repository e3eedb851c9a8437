// The device's side of discovery: answers search datagrams on UDP (port
// 7777 by default) and carries out set-IP and reset requests addressed to its
// MAC with a supervisor's name and password.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/DeviceState.h"
#include "sim/RequestLog.h"
#include "sim/discovery/SearchPacket.h"

namespace sim {

// Result codes of set-IP and reset answers.
inline constexpr uint8_t kDiscoveryRefused = 0; // name or password wrong
inline constexpr uint8_t kDiscoveryDone = 1;
inline constexpr uint8_t kDiscoveryNotStatic = 2; // the address is not a static one

// The answer to one request, or nothing when the device stays silent (a
// set-IP or reset for another MAC, an unknown command).
std::optional<SearchPacket> AnswerDiscovery(DeviceState& state, const SearchPacket& request);

class DiscoveryResponder {
  public:
    DiscoveryResponder(DeviceState& state, RequestLog& log, const std::atomic<bool>& stop);
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    bool Open(const std::string& bindAddress, uint16_t port, uint16_t replyPort, std::string* error);
    uint16_t Port() const { return m_port; }
    void Run(); // until the stop flag is set

  private:
    DeviceState& m_state;
    RequestLog& m_log;
    const std::atomic<bool>& m_stop;
    int m_fd = -1;
    uint16_t m_port = 0;
    uint16_t m_replyPort = 0;
};

} // namespace sim
