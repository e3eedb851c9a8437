// A system object for one test, with a simulated device on loopback that it
// is logged in to (the session id then travels as "Cookie").
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginReply.h"
#include "core/session/LoginResource.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "sim/DeviceSimulator.h"
#include "support/SimulatedDevice.h"

namespace mainwndtest {

class SystemObjectScope {
  public:
    SystemObjectScope() {
        NewSystemObject();
        AllocateSystemBuffer();
        InitialSemaphore();
    }
    ~SystemObjectScope() {
        ExitLoginResource();
        ExitProcessResource();
        FreeSystemBuffer();
        ReleaseSemaphoreResource();
        DeleteSystemObject();
        ClearSessionID();
    }
    App_Struct* operator->() const { return g_lpApp; }
};

class SimSessionTest : public ::testing::Test {
  protected:
    void StartDevice(const std::string& model = "K87R", const std::string& firmware = "") {
        testsupport::StartSimulatedDevice(device, model, firmware);
        if (HasFatalFailure())
            return;
        app->str_ProductID = model;
        app->str_FWVersion = device->State().Firmware();
    }
    void LogIn() {
        CCGIRequest r(CGI_LOGIN);
        r.AddParameter("Username", "admin");
        r.AddParameter("Password", "1234");
        BYTE reply[1024] = {};
        DWORD length = sizeof reply;
        ASSERT_TRUE(QuiloSendCommand(0, r.GetBuffer(), r.GetLength(), nullptr, 0, nullptr, 0, reply, &length,
                                     15, 15, 0));
        LoginReply parsed = ParseLoginReply(std::string_view(reinterpret_cast<const char*>(reply), length));
        ASSERT_TRUE(parsed.sessionId);
        StoreLoginReply(parsed);
        device->ClearRequests();
    }
    void TearDown() override {
        if (device)
            device->Stop();
    }
    int RequestCount(const std::string& path) const {
        int n = 0;
        for (const auto& r : device->Requests())
            n += r.path == path;
        return n;
    }

    SystemObjectScope app;
    std::unique_ptr<sim::DeviceSimulator> device;
};

} // namespace mainwndtest
