#include "UpgradeTestSupport.h"

#include "core/session/SessionGlobals.h"
#include "login/upgrade/UpgradeTimings.h"
#include "support/CoreSession.h"

#include <QTest>

#include <fstream>

#include <gtest/gtest.h>

namespace upgradetest {

std::vector<uint8_t> PartBytes(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 31 + seed + (i >> 8));
    return bytes;
}

std::vector<uint8_t> PackedImage(const std::vector<PackedPart>& parts) {
    std::vector<uint8_t> out;
    for (const PackedPart& p : parts) {
        const uint32_t header = uint32_t(p.data.size()) << 4 | p.type;
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(header >> (8 * i)));
        out.insert(out.end(), p.data.begin(), p.data.end());
    }
    return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t Checksum(const std::vector<uint8_t>& bytes) {
    return sim::Fnv1a(sim::kFnvStart, bytes);
}

ShortTimings::ShortTimings() {
    UpgradeTimings t;
    t.keepAliveSendTimeoutS = 1;
    t.kernelKeepAlivePauseMs = 5;
    t.partsHeaderPauseMs = 5;
    t.kernelHeaderPauseMs = 5;
    t.partsSendTimeoutS = 1;
    t.kernelSendTimeoutS = 1;
    t.replyTimeoutS = 1;
    t.requestTimeoutS = 1;
    t.closePauseMs = 5;
    SetUpgradeTimings(t);
}

ShortTimings::~ShortTimings() {
    SetUpgradeTimings(UpgradeTimings{});
}

UpgradeDevice StartLoggedInDevice(const std::string& model, const std::string& firmware,
                                  std::vector<sim::FaultSpec> faults) {
    UpgradeDevice device;
    sim::SimOptions options;
    options.model = model;
    options.firmware = firmware;
    options.faults = std::move(faults);
    options.stallSeconds = 30;
    device.sim = logintest::StartSimulator(options);
    EXPECT_TRUE(device.sim);
    if (!device.sim)
        return device;
    g_strLocalIPAddress = "127.0.0.1";
    SetServerTarget("127.0.0.1", device.sim->Port());
    device.sessionId = testsupport::LogInWithSender();
    return device;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace upgradetest
