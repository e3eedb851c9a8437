// Shared pieces of the login window tests: the application object, a program
// folder with the built skins, a system object, a recording message box, the
// device simulator, and a loopback "device" that answers one fixed reply or
// never answers at all.
#pragma once

#include "support/TempProgramFolder.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {
class DeviceSimulator;
struct SimOptions;
} // namespace sim

namespace logintest {

void EnsureApplication();

// A temporary program folder holding the skins of the build, a system object
// and a message box handler that records every text.
class LoginEnvironment {
  public:
    explicit LoginEnvironment(bool withSkins = true);
    ~LoginEnvironment();
    const testsupport::TempProgramFolder& Home() const { return m_home; }
    std::vector<std::string> Messages() const;
    void ClearMessages();

  private:
    testsupport::TempProgramFolder m_home;
    std::shared_ptr<std::mutex> m_lock;
    std::shared_ptr<std::vector<std::string>> m_messages;
};

// A simulator for one test.
std::unique_ptr<sim::DeviceSimulator> StartSimulator(const sim::SimOptions& options);
std::unique_ptr<sim::DeviceSimulator> StartSimulator(const std::string& model = "K87R",
                                                     const std::string& firmware = "");

// A loopback device: replies every request with status 200 and body, or,
// when stall is set, reads the request and never answers.
class LoopbackDevice {
  public:
    LoopbackDevice(std::string body, bool stall);
    ~LoopbackDevice();
    uint16_t Port() const { return m_port; }
    int Requests() const { return m_requests.load(); }

  private:
    void Serve();
    std::string m_body;
    bool m_stall;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// A port on which nothing listens.
uint16_t ClosedPort();

} // namespace logintest
