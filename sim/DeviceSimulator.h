// A simulated device on a TCP port: the CGI commands and the live stream of
// the model it is started as. Tests start it in-process on an ephemeral
// loopback port; quennet-devsim runs it on a given port.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/DeviceState.h"
#include "sim/FaultPlan.h"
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
    const std::string& Address() const { return m_options.bindAddress; }
    const SimOptions& Options() const { return m_options; }
    const ModelProfile& Profile() const { return *m_profile; }
    DeviceState& State() { return *m_state; }

    // The request log: records unredacted (for tests), lines redacted.
    std::vector<RequestRecord> Requests() const { return m_log.Records(); }
    std::vector<std::string> LogLines() const { return m_log.Lines(); }
    void ClearRequests() { m_log.Clear(); }

    void SetFaults(std::vector<FaultSpec> faults) { m_faults.Set(std::move(faults)); }
    void SetEvents(std::vector<StreamEvent> events);
    uint64_t FramesSent() const { return m_framesSent.load(); }

  private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void Serve(Connection& conn);
    void ReapFinished(bool all);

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
    uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::mutex m_connMutex;
    std::list<std::unique_ptr<Connection>> m_connections;
};

} // namespace sim
