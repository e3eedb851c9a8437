// A simulated device on a TCP port: the CGI commands and the live stream of
// the model it is started as. Tests start it in-process on an ephemeral
// loopback port; quennet-devsim runs it on a given port.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sim/DeviceState.h"
#include "sim/discovery/DiscoveryResponder.h"
#include "sim/FaultPlan.h"
#include "sim/HttpRequest.h"
#include "sim/RequestLog.h"
#include "sim/SimOptions.h"

namespace sim {

class DeviceSimulator {
  public:
    explicit DeviceSimulator(SimOptions options = {});
    ~DeviceSimulator(); // stops
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // Binds, listens and starts serving; false with a reason when it cannot.
    bool Start(std::string* error = nullptr);
    // Stops accepting, shuts every connection down and joins every thread.
    void Stop();
    bool IsRunning() const { return m_running.load(); }

    uint16_t Port() const { return m_port; }
    // The device also answers on a web port and a loopback address written to
    // its IP section later (network page, set-IP), as a real device moves to
    // them; the first address and port stay open.
    const std::string& Address() const { return m_options.bindAddress; }
    const SimOptions& Options() const { return m_options; }
    const ModelProfile& Profile() const { return *m_profile; }
    DeviceState& State() { return *m_state; }

    // The request log: records unredacted (for tests), lines redacted.
    std::vector<RequestRecord> Requests() const { return m_log.Records(); }
    std::vector<std::string> LogLines() const { return m_log.Lines(); }
    void ClearRequests() { m_log.Clear(); }
    // Waits up to timeoutMs for a request of a path (after a sequence number).
    std::optional<RequestRecord> WaitForRequest(std::string_view path, int timeoutMs,
                                                uint64_t afterSequence = 0) {
        return m_log.WaitFor(path, timeoutMs, afterSequence);
    }

    void SetFaults(std::vector<FaultSpec> faults) { m_faults.Set(std::move(faults)); }
    void SetEvents(std::vector<StreamEvent> events);
    uint64_t FramesSent() const { return m_framesSent.load(); }

    // Discovery: its UDP port (0 when off) and why it is off when it was asked for.
    uint16_t DiscoveryPort() const { return m_discovery ? m_discovery->Port() : 0; }
    const std::string& DiscoveryError() const { return m_discoveryError; }

  private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
        bool reset = false; // closed with a reset instead of an orderly end
    };

    void AcceptLoop();
    void Serve(Connection& conn);
    void ReapFinished(bool all);
    void FollowWebPort();
    // The address to listen on for the IP section's address: a loopback address
    // while the device runs on loopback, else the address it was started on.
    std::string ListenAddressFor(const std::array<uint8_t, 4>& address) const;
    void ReceiveUpload(int fd, const HttpRequest& req, std::vector<uint8_t> received, RequestRecord record);

    SimOptions m_options;
    const ModelProfile* m_profile = nullptr;
    std::unique_ptr<DeviceState> m_state;
    FaultPlan m_faults;
    RequestLog m_log;
    std::mutex m_eventsMutex;
    std::vector<StreamEvent> m_events;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<uint64_t> m_framesSent{0};
    int m_listenFd = -1;
    // Listeners on addresses and web ports the device was given later (IP
    // section, set-IP): opened and read by the accept thread only.
    struct MovedListener {
        std::string address;
        uint16_t port = 0;
        int fd = -1;
    };
    std::vector<MovedListener> m_movedListeners;
    uint16_t m_lastWantedPort = 0;
    std::array<uint8_t, 4> m_lastWantedAddress{};
    uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::unique_ptr<DiscoveryResponder> m_discovery;
    std::string m_discoveryError;
    std::thread m_discoveryThread;
    std::mutex m_connMutex;
    std::list<std::unique_ptr<Connection>> m_connections;
};

} // namespace sim
