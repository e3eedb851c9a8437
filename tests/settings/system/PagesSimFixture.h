// A settings window over a simulated device: the system object logged in to
// the device, its sections read with "ALL", and the window made with the
// model's page set. Pages are shown through the window as the tree shows
// them; APPLY goes to the device, and the device's stored sections are read
// back from the simulator.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/SysCfg.h"
#include "core/config/SysCfgFieldText.h"
#include "core/config/SysCfgSections.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/LoginReply.h"
#include "core/session/SessionGlobals.h"
#include "settings/MySystemDialog.h"
#include "settings/pages/PageControls.h"
#include "sim/DeviceSimulator.h"
#include "support/CoreSession.h"
#include "support/MessageBoxRecorder.h"
#include "support/SimulatedDevice.h"

namespace pagestest {

// The text of a stored section's field.
inline std::string TextAt(const std::vector<uint8_t>& s, size_t offset, size_t width) {
    return FieldText(reinterpret_cast<const char*>(s.data() + offset), width);
}

class PagesSimTest : public ::testing::Test {
  protected:
    ~PagesSimTest() override {
        dialog.reset();
        if (device)
            device->Stop();
    }

    // Logs in to a device of the model as user and opens the settings window.
    void Open(const std::string& model, const std::string& firmware = "", const std::string& user = "admin",
              const std::string& password = "1234") {
        if (stallSeconds > 0) {
            sim::SimOptions o;
            o.model = model;
            o.firmware = firmware;
            o.stallSeconds = stallSeconds;
            device = std::make_unique<sim::DeviceSimulator>(o);
            std::string error;
            ASSERT_TRUE(device->Start(&error)) << error;
            g_strLocalIPAddress = "127.0.0.1";
            SetServerTarget("127.0.0.1", device->Port());
        } else {
            testsupport::StartSimulatedDevice(device, model, firmware);
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(LogIn(user, password));
        g_lpApp->CSettingINI.m_strUserName = user;
        g_lpApp->CSettingINI.m_strUserPassword = password;
        g_lpApp->b_MultiChannel = model.size() == 4 && model[3] == 'R' && model != "K32R" ? 1 : 0;
        g_lpApp->fl_ScaleFactor = 1.0f;
        ASSERT_TRUE(GetSysCfg(SYSCFG_OPT_ALL, nullptr, 0));
        Reopen();
    }
    // A new settings window over the sections as they are now.
    void Reopen() {
        dialog.reset();
        dialog = std::make_unique<MySystemDialog>(std::string("System setting"), nullptr, 0);
        ASSERT_TRUE(dialog->Create());
        device->ClearRequests();
    }
    bool LogIn(const std::string& user, const std::string& password) {
        CCGIRequest r(CGI_LOGIN);
        r.AddParameter("Username", user);
        r.AddParameter("Password", password);
        BYTE reply[1024] = {};
        DWORD length = sizeof reply;
        if (!QuiloSendCommand(0, r.GetBuffer(), r.GetLength(), nullptr, 0, nullptr, 0, reply, &length, 15, 15,
                              0))
            return false;
        LoginReply parsed = ParseLoginReply(std::string_view(reinterpret_cast<const char*>(reply), length));
        if (!parsed.sessionId)
            return false;
        StoreLoginReply(parsed);
        return true;
    }
    // Shows a page as the tree does; false when the model does not offer it.
    bool Show(CPropertyPage* page) {
        return dialog->GetPageIndex(page) >= 0 && dialog->SetActivePage(page) && page->hasWindow();
    }
    std::vector<uint8_t> Stored(int option) { return device->State().Section(option); }
    int Sent(const std::string& path, const std::string& option = "") const {
        int n = 0;
        for (const auto& r : device->Requests()) {
            bool match = option.empty();
            for (const auto& [name, value] : r.params)
                match = match || (name == "Option" && value == option);
            n += r.path == path && match;
        }
        return n;
    }
    // Types text into a box as the operator does (each change runs the box's rule).
    static void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }
    template <class T> static T* Ctl(const QWidget* page, int id) {
        T* w = pagectl::Control<T>(page, id);
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    // Runs action while answering the next modal dialog with answer.
    static void WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer) {
        QTimer::singleShot(0, [answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal)
                answer(modal);
        });
        action();
    }

    // How long a stalled command holds its connection before the device
    // drops it (0: the simulator's own bound).
    int stallSeconds = 0;
    testsupport::SystemObjectScope scope;
    std::unique_ptr<sim::DeviceSimulator> device;
    std::unique_ptr<MySystemDialog> dialog;
    testsupport::MessageBoxRecorder boxes;
};

} // namespace pagestest
