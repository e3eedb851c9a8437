// A system object for one test, and a login through the core's own command
// sender (the session id then travels as "Cookie"). Header-only: every test
// program that uses it links the core.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginReply.h"
#include "core/session/LoginResource.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"

namespace testsupport {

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
    SystemObjectScope(const SystemObjectScope&) = delete;
    SystemObjectScope& operator=(const SystemObjectScope&) = delete;
    App_Struct* operator->() const { return g_lpApp; }
};

// Logs in to the device the settings point at with the command sender and
// stores the reply's session id; the session id, or "" on failure.
inline std::string LogInWithSender(const std::string& user = "admin", const std::string& password = "1234") {
    CCGIRequest r(CGI_LOGIN);
    r.AddParameter("Username", user);
    r.AddParameter("Password", password);
    BYTE reply[1024] = {};
    DWORD length = sizeof reply;
    EXPECT_TRUE(
        QuiloSendCommand(0, r.GetBuffer(), r.GetLength(), nullptr, 0, nullptr, 0, reply, &length, 15, 15, 0));
    LoginReply parsed = ParseLoginReply(std::string_view(reinterpret_cast<const char*>(reply), length));
    EXPECT_TRUE(parsed.sessionId);
    if (!parsed.sessionId)
        return {};
    StoreLoginReply(parsed);
    return GetSessionID();
}

} // namespace testsupport
