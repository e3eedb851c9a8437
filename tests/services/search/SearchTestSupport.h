// A simulated device on loopback with a system object and a live session
// pointed at it, for the log, search and playback tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "sim/DeviceSimulator.h"
#include "sim/FaultPlan.h"
#include "support/TempProgramFolder.h"

namespace searchtest {

// The ways the disk list ("/GetDvrHDD.cgi") fails to come, each with what a
// window then says: when it opens, and again when the operator asks for a disk.
struct DiskListFault {
    const char* name;
    const char* fault;
    const char* said;
};
inline constexpr const char* kDiskListUnread =
    "The disk list could not be read from the device, so no disk is listed.";
inline constexpr const char* kDiskListCut =
    "The device's answer ended early: the disk list did not come whole, so no disk is listed.";
inline constexpr DiskListFault kDiskListFaults[] = {
    {"no answer", "/GetDvrHDD.cgi:noreply", kDiskListUnread},
    {"reset", "/GetDvrHDD.cgi:reset", kDiskListUnread},
    {"garbage", "/GetDvrHDD.cgi:garbage", kDiskListUnread},
    {"error status", "/GetDvrHDD.cgi:status=500", kDiskListUnread},
    {"reply cut inside its head", "/GetDvrHDD.cgi:closemidhead", kDiskListUnread},
    {"reply cut inside its body", "/GetDvrHDD.cgi:closemidbody", kDiskListCut},
};
// The disks of a DVR in those tests: disk 200 sits in byte 25 of the 33-byte
// map, so half a reply leaves it out.
inline const std::vector<int> kDiskListFaultDisks = {0, 1, 200};

class SearchDeviceTest : public ::testing::Test {
  protected:
    // Starts a device (stopping one started before) with a new system object.
    void StartDevice(sim::SimOptions options = {}) {
        TearDown();
        ASSERT_TRUE(NewSystemObject());
        device = std::make_unique<sim::DeviceSimulator>(options);
        std::string error;
        ASSERT_TRUE(device->Start(&error)) << error;
        g_strLocalIPAddress = "127.0.0.1";
        SetServerTarget("127.0.0.1", device->Port());
        g_lpApp->str_ProductID = options.model;
        g_lpApp->str_FWVersion = device->State().Firmware();
        sim::Session session;
        ASSERT_EQ(device->State().Login("admin", "1234", 0x7F000001, session), sim::LoginOutcome::Ok);
        SetSessionID(session.id);
    }
    void StartModel(const std::string& model) {
        sim::SimOptions o;
        o.model = model;
        StartDevice(o);
    }
    void SetFault(const char* spec) {
        const auto f = sim::ParseFaultSpec(spec);
        ASSERT_TRUE(f) << spec;
        device->SetFaults({*f});
    }
    // The values of one parameter over every request of a path, in order.
    std::vector<std::string> ParamsOf(const std::string& path, const std::string& name) const {
        std::vector<std::string> values;
        for (const auto& r : device->Requests()) {
            if (r.path != path)
                continue;
            std::string value = "-";
            for (const auto& p : r.params)
                if (p.first == name)
                    value = p.second;
            values.push_back(value);
        }
        return values;
    }
    // Waits (bounded) until the device has seen count requests of a path.
    bool WaitForRequests(const std::string& path, size_t count) const {
        for (int i = 0; i < 1000; ++i) {
            size_t seen = 0;
            for (const auto& r : device->Requests())
                seen += r.path == path;
            if (seen >= count)
                return true;
            device->WaitForRequest(path, 10,
                                   device->Requests().empty() ? 0 : device->Requests().back().sequence);
        }
        return false;
    }
    void TearDown() override {
        if (device)
            device->Stop();
        device.reset();
        ClearSessionID();
        if (g_lpApp)
            DeleteSystemObject();
    }

    testsupport::TempProgramFolder folder;
    std::unique_ptr<sim::DeviceSimulator> device;
};

} // namespace searchtest
