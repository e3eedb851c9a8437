/*
 * Builds a logged-in session against a device simulator for the remote-control tests. The
 * constructor starts the simulator, records message boxes, creates the system object, logs in over
 * loopback and fills the application fields the key code reads. The destructor undoes these steps
 * in reverse order.
 */
#include "mainwnd/KeySimSession.h"

#include "core/session/App_Struct.h"
#include "core/session/LoginReply.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "mainwnd/remote/CtrlFile.h"
#include "mainwnd/remote/DeviceCommand.h"
#include "mainwnd/remote/Rs485Command.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace keytest {

namespace {
// The saved handler lives at file scope, so only one session may exist at a time; a second would
// overwrite it.
platform::MessageBoxHandler g_oldHandler;
}

KeySimSession::KeySimSession(const std::string& model, int multiChannel, int userLevel) {
    sim::SimOptions options;
    options.model = model;
    m_sim = std::make_unique<sim::DeviceSimulator>(options);
    std::string error;
    EXPECT_TRUE(m_sim->Start(&error)) << error;
    // Each box is recorded in messages and answered OK.
    g_oldHandler = platform::SetMessageBoxHandler([this](const std::string& t, const std::string&, unsigned) {
        messages.push_back(t);
        return int(platform::IDOK);
    });
    NewSystemObject();
    SetServerTarget("127.0.0.1", m_sim->Port());
    std::string reply;
    // Logs in as admin with a 4096-byte reply limit and 5 as the time-out argument. The reply's
    // session id is stored, or an empty one if the reply has none.
    EXPECT_TRUE(
        SendDeviceCommand(0, {{"Username", "admin"}, {"Password", "1234"}}, nullptr, 0, 5, &reply, 4096));
    const LoginReply login = ParseLoginReply(reply);
    EXPECT_TRUE(login.sessionId.has_value());
    SetSessionID(login.sessionId.value_or(""));
    g_lpApp->str_ProductID = model;
    g_lpApp->str_FWVersion = m_sim->Profile().firmware;
    g_lpApp->b_MultiChannel = BYTE(multiChannel);
    g_lpApp->w_UserLevel = WORD(userLevel);
    // Maps level 30 to index 0, 20 to 1, 0 to 2, and any other level to 3.
    g_lpApp->b_UserLevelIndex = userLevel == 30 ? 0 : userLevel == 20 ? 1 : userLevel == 0 ? 2 : 3;
    g_lpApp->f_Connected = TRUE;
    SetKeyDeviceList(&m_devices);
    // Clears the recorded login so that Requests returns only the test's own requests.
    m_sim->ClearRequests();
}

KeySimSession::~KeySimSession() {
    SetKeyDeviceList(nullptr);
    FreeCtrlDeviceRecords();
    DeleteSystemObject();
    ClearSessionID();
    platform::SetMessageBoxHandler(g_oldHandler);
    m_sim->Stop();
}

std::vector<sim::RequestRecord> KeySimSession::Requests(const std::string& path) const {
    std::vector<sim::RequestRecord> out;
    // Keeps only the records whose path matches exactly, in the order they arrived.
    for (auto& r : m_sim->Requests())
        if (r.path == path)
            out.push_back(r);
    return out;
}

void KeySimSession::LoadShippedCtrlFile() {
    // Copies the source tree's res/CtrlFile.ini into the temporary folder, where ReadCtrlFile
    // reads it.
    std::ifstream in(std::string(QUENNET_SOURCE_DIR) + "/res/CtrlFile.ini", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    m_home.Write("CtrlFile.ini", ss.str());
    ASSERT_EQ(ReadCtrlFile(), TRUE);
    BindDeviceTypesToCtrlFile();
}

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v)
        out.push_back(uint8_t(b));
    return out;
}

std::string Param(const sim::RequestRecord& r, const std::string& name) {
    for (const auto& [n, v] : r.params)
        if (n == name)
            return v;
    return "<none>";
}

std::vector<std::string> ParamNames(const sim::RequestRecord& r) {
    std::vector<std::string> names;
    for (const auto& p : r.params)
        names.push_back(p.first);
    return names;
}

} // namespace keytest
