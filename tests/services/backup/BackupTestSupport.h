// Shared set-up of the backup suites: a program folder, a system object, a
// simulated DVR with a logged-in session, and the recording span the device
// hands out, built the same way for comparing.
#pragma once

#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "sim/DeviceSimulator.h"
#include "sim/backup/RecordingSpan.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace backuptest {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of the device's span for a channel (from 0), a start and a limit.
inline std::string ExpectedSpan(int channel, const sim::RecordingStart& start, uint64_t limit) {
    sim::RecordingSpan span(channel, start, limit);
    std::vector<uint8_t> bytes;
    while (span.Next(bytes)) {
    }
    return std::string(bytes.begin(), bytes.end());
}

// Polls up to timeoutMs for a condition.
template <class F> bool WaitFor(F&& done, int timeoutMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class BackupFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(NewSystemObject());
        g_lpApp->str_ProductID.Set("K87R");
        g_lpApp->str_FWVersion.Set("1046");
    }
    void TearDown() override {
        if (m_device)
            m_device->Stop();
        ClearSessionID();
        DeleteSystemObject();
    }
    // Starts the device and logs in; the session's server points at it.
    void StartDevice(sim::SimOptions options = {}) {
        m_device = std::make_unique<sim::DeviceSimulator>(options);
        std::string error;
        ASSERT_TRUE(m_device->Start(&error)) << error;
        g_strLocalIPAddress.Set("127.0.0.1");
        SetServerTarget("127.0.0.1", m_device->Port());
        sim::Session session;
        ASSERT_EQ(m_device->State().Login("admin", "1234", 0x7F000001, session), sim::LoginOutcome::Ok);
        SetSessionID(session.id);
    }

    testsupport::TempProgramFolder m_home;
    testsupport::MessageBoxRecorder m_boxes;
    std::unique_ptr<sim::DeviceSimulator> m_device;
};

} // namespace backuptest
