// The main window against a simulated device: a device on loopback, the
// system object pointed at it, a login done, and the skins of the build in
// the temporary program folder.
#pragma once

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/LoginReply.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SyncHandles.h"
#include "core/session/SystemObject.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/remote/KeySlots.h"
#include "platform/MessageBox.h"
#include "sim/DeviceSimulator.h"
#include "support/SimulatedDevice.h"
#include "support/TempProgramFolder.h"

namespace mainwnd_test {

// Fixture shared by the simulated-device main window suites. StartDevice must run before Requests,
// because Requests reads the device pointer, which only StartDevice fills. Window creates the
// dialog on first use.
class MainWindowSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Links the build's skin folder into the temporary program folder instead of copying it.
        QFile::link(QString(QUENNET_BIN_DIR) + "/BMP", QString::fromStdString(m_home.File("BMP")));
        // Every message box is captured: its text is recorded in m_boxes and IDOK is returned at
        // once, so no dialog blocks the test. The previous handler is kept and reinstalled in
        // TearDown.
        m_oldBoxes =
            platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
                m_boxes.push_back(text);
                return platform::IDOK;
            });
        RestoreKeySlotFlags();
        ASSERT_TRUE(NewSystemObject());
        app = g_lpApp;
        CreateEventHandle(app->h_StartToGetJpegImageEvent, false);
        CreateEventHandle(app->h_StartConnectionTimerEvent, false);
    }
    void TearDown() override {
        // Order matters: the window is destroyed first, then the device is stopped, and then the
        // system object and session id are cleared, so nothing from this login reaches the next
        // test.
        m_window.reset();
        if (device)
            device->Stop();
        DeleteSystemObject();
        ClearSessionID();
        RestoreKeySlotFlags();
        platform::SetMessageBoxHandler(m_oldBoxes);
    }
    // stallSeconds: how long a command a fault leaves unanswered holds its
    // connection (0: the simulator's own bound).
    void StartDevice(const std::string& model, const std::string& user = "admin",
                     const std::string& password = "1234", const std::string& firmware = "",
                     int stallSeconds = 0) {
        testsupport::StartSimulatedDevice(device, model, firmware, stallSeconds);
        // A fatal assertion inside the helper returns only from the helper, so this check is what
        // stops the login when the device did not start.
        if (HasFatalFailure())
            return;
        CCGIRequest login(CGI_LOGIN);
        login.AddParameter("Username", user);
        login.AddParameter("Password", password);
        // The buffer is zeroed and one byte is kept out of the length, so the reply bytes are
        // always followed by a zero.
        BYTE reply[1024] = {};
        DWORD length = sizeof(reply) - 1;
        ASSERT_TRUE(QuiloSendCommand(CGI_LOGIN, login.GetBuffer(), login.GetLength(), nullptr, 0, nullptr, 0,
                                     reply, &length, 15, 15, FALSE));
        // The parsed login reply is stored into the session. The product id is then compared with
        // the model, to confirm the login went to the simulated device.
        StoreLoginReply(ParseLoginReply(ReplyText(reply, length)));
        ASSERT_EQ(app->str_ProductID.Get(), model);
        // The login request is dropped from the log, so tests count only the requests they cause.
        device->ClearRequests();
    }
    CLumarcDlg& Window() {
        if (!m_window)
            m_window = std::make_unique<CLumarcDlg>();
        return *m_window;
    }
    // Parameters of the requests to a path, in order.
    std::vector<std::map<std::string, std::string>> Requests(const std::string& path) const {
        std::vector<std::map<std::string, std::string>> out;
        for (const auto& r : device->Requests())
            if (r.path == path) {
                std::map<std::string, std::string> p(r.params.begin(), r.params.end());
                out.push_back(p);
            }
        return out;
    }
    // Returns nullptr when no tool button has that control id; tests assert on the result before
    // using it.
    CVtxButton* Tool(int id) {
        for (auto& b : Window().m_btnTool)
            if (b.ControlId() == id)
                return &b;
        return nullptr;
    }

    testsupport::TempProgramFolder m_home;
    App_Struct* app = nullptr;
    std::unique_ptr<sim::DeviceSimulator> device;
    std::unique_ptr<CLumarcDlg> m_window;
    std::vector<std::string> m_boxes;
    platform::MessageBoxHandler m_oldBoxes;
};

} // namespace mainwnd_test
