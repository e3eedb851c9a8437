// SYSTEM CONFIG against a simulated device of each family: the window opens
// with the model's pages and closes, APPLY with nothing changed sends
// nothing, APPLY after changes sends exactly the changed sections in the
// writers' order (read from the device's request log) and the device keeps
// them, the same again after the device moved to a new port; and what
// stops or fails an APPLY.
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/config/SysCfgFieldText.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/LoginReply.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemDialogLink.h"
#include "core/session/SystemObject.h"
#include "mainwnd/CLumarcDlg.h"
#include "settings/MySystemDialog.h"
#include "sim/DeviceSimulator.h"
#include "sim/FaultPlan.h"
#include "sim/SectionTable.h"
#include "support/FreePort.h"
#include "support/MessageBoxRecorder.h"
#include "support/SimulatedDevice.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

using Writes = std::vector<std::string>;

class SystemConfigSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::link(QString(QUENNET_BIN_DIR) + "/BMP", QString::fromStdString(home.File("BMP")));
        ASSERT_TRUE(NewSystemObject());
        app = g_lpApp;
        app->fl_ScaleFactor = 1.0f;
        InstallSystemDialog();
    }
    void TearDown() override {
        window.reset();
        if (device)
            device->Stop();
        DeleteSystemObject();
        ClearSessionID();
        SetSystemDialogFunctions({});
    }
    void StartDevice(const std::string& model) {
        testsupport::StartSimulatedDevice(device, model);
        if (HasFatalFailure())
            return;
        LogIn();
        app->f_VideoRunning = TRUE;
        window = std::make_unique<CLumarcDlg>();
        device->ClearRequests();
    }
    void LogIn() {
        CCGIRequest login(CGI_LOGIN);
        login.AddParameter("Username", "admin");
        login.AddParameter("Password", "1234");
        BYTE reply[1024] = {};
        DWORD length = sizeof(reply) - 1;
        ASSERT_TRUE(QuiloSendCommand(CGI_LOGIN, login.GetBuffer(), login.GetLength(), nullptr, 0, nullptr, 0,
                                     reply, &length, 15, 15, FALSE));
        StoreLoginReply(ParseLoginReply(ReplyText(reply, length)));
    }
    // SYSTEM CONFIG; the open window with every page shown once.
    MySystemDialog* Open() {
        window->OnSystemConfig();
        MySystemDialog* d = app->lp_SystemDialog.load();
        if (!d)
            return nullptr;
        d->m_dwAddressChangePauseMs = 0; // the test waits for the device itself
        for (int i = 0; i < d->GetPageCount(); ++i)
            d->SetActivePage(i);
        device->ClearRequests();
        return d;
    }
    // The writes the device received, in order: section names and the DVR commands.
    Writes DeviceWrites() const {
        Writes out;
        for (const auto& r : device->Requests()) {
            if (r.path == "/SetSysCfg.cgi") {
                for (const auto& [name, value] : r.params)
                    if (name == "Option")
                        out.push_back(value);
            } else if (r.path.rfind("/Get", 0) != 0) { // reads (pages fetch theirs on workers) are no writes
                out.push_back(r.path);
            }
        }
        return out;
    }
    // Changes a value of every page that has a window (other values in each round).
    static void ChangeEverything(MySystemDialog::ApplyInput& in, int round, uint16_t newPort) {
        const std::string tag = std::to_string(round);
        in.account->bMaxUser = BYTE(in.account->bMaxUser % 5 + 1);
        in.alarm->bAlarmMethod ^= 1;
        in.mail->strSMTPServer = "smtp" + tag + ".test";
        in.ftp->wPort = WORD(in.ftp->wPort + 1);
        if (in.device)
            in.device->fChanged = TRUE;
        if (in.detection)
            in.detection->fAlarmChanged = TRUE;
        if (in.camera)
            in.camera->fDvrRecChanged = TRUE;
        if (in.ddns)
            in.ddns->strUser = "user" + tag;
        if (in.peripheral)
            in.peripheral->dwPeri1ID += 1;
        if (in.sntp)
            in.sntp->bTimeMode ^= 1;
        if (in.general)
            in.general->strTitle = "TITLE" + tag;
        if (in.timer) {
            in.timer->fActive = TRUE;
            in.timer->bTimerDay[0] = BYTE(round);
        }
        if (in.date) {
            in.date->fActive = TRUE;
            in.date->current.iHour = (in.date->loaded.iHour + 1) % 24;
        }
        if (in.record)
            in.record->fActive = TRUE;
        if (in.network && newPort)
            in.network->dwWebPort = newPort;
    }
    // Waits (bounded) until the device answers on the client's current port.
    bool DeviceAnswers() {
        for (int i = 0; i < 100; ++i) {
            CCGIRequest r(CGI_GETVERSION);
            r.AddParameter("Cookie", GetSessionID());
            if (QuiloSendCommand(CGI_GETVERSION, r.GetBuffer(), r.GetLength(), nullptr, 0, nullptr, 0,
                                 nullptr, nullptr, 2, 2, 0))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    testsupport::TempProgramFolder home;
    testsupport::MessageBoxRecorder boxes;
    App_Struct* app = nullptr;
    std::unique_ptr<sim::DeviceSimulator> device;
    std::unique_ptr<CLumarcDlg> window;
};

struct ModelCase {
    const char* model;
    int pages;
    Writes changed; // APPLY after ChangeEverything, new port included
    // APPLY with nothing changed: the DVR's Record Setting page sends its
    // request at every APPLY.
    Writes unchanged = {};
};

const ModelCase kModels[] = {
    {"K87R",
     17,
     {"SECURE", "ALARM", "SMTP", "FTP", "RS485", "ALARM", "DVRREC", "SMTP", "SYSTEM", "DVRREC",
      "/SetDvrDate.cgi", "/SetRecordSetting.cgi", "IP"},
     {"/SetRecordSetting.cgi"}},
    {"K32R", 12, {"SECURE", "ALARM", "SMTP", "FTP", "SMTP", "PERI", "SNTP", "SYSTEM", "IP"}},
    {"K40T", 11, {"SECURE", "ALARM", "SMTP", "FTP", "SMTP", "SNTP", "IP"}},
    {"K77S", 8, {"SECURE", "ALARM", "SMTP", "FTP"}},
};

TEST_F(SystemConfigSimTest, OpensWithTheModelsPagesAndClosesWithoutWriting) {
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE(c.model);
        StartDevice(c.model);
        MySystemDialog* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(app->f_SystemDialogOpen.load());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->GetPageCount(), c.pages);
        // EXIT closes; the object stays with the main window until the next SYSTEM CONFIG.
        d->OnClickOK();
        EXPECT_FALSE(app->f_SystemDialogOpen.load());
        EXPECT_FALSE(d->IsWindowAlive());
        EXPECT_EQ(app->lp_SystemDialog.load(), d);
        // APPLY with nothing changed sends nothing and closes.
        d = Open();
        ASSERT_NE(d, nullptr);
        d->OnClickApply();
        EXPECT_EQ(DeviceWrites(), c.unchanged);
        EXPECT_FALSE(d->IsWindowAlive());
        // SYSTEM CONFIG while the window is open closes it and opens none.
        ASSERT_NE(Open(), nullptr);
        window->OnSystemConfig();
        EXPECT_EQ(app->lp_SystemDialog.load(), nullptr);
        EXPECT_FALSE(app->f_SystemDialogOpen.load());
        EXPECT_TRUE(boxes.Texts().empty());
        window.reset();
        device->Stop();
    }
}

TEST_F(SystemConfigSimTest, ApplySendsTheChangedSectionsInOrderAlsoAfterAMove) {
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE(c.model);
        StartDevice(c.model);
        const uint16_t newPort = testsupport::FreePortBelowEphemeralRange();
        ASSERT_NE(newPort, 0);
        MySystemDialog* d = Open();
        ASSERT_NE(d, nullptr);
        MySystemDialog::ApplyInput in = d->CollectPageValues();
        ChangeEverything(in, 1, newPort);
        const WORD ftpPort = in.ftp->wPort;
        d->ApplyAndClose(in);
        EXPECT_EQ(DeviceWrites(), c.changed);
        EXPECT_FALSE(d->IsWindowAlive());
        EXPECT_TRUE(boxes.Texts().empty());
        // The device keeps what it was sent.
        SYSCFG_FTP ftp;
        const std::vector<uint8_t> stored = device->State().Section(sim::kSecFTP);
        ASSERT_EQ(stored.size(), sizeof ftp.bytes);
        std::memcpy(ftp.bytes, stored.data(), stored.size());
        EXPECT_EQ(int(ftp.wFTPPort), int(ftpPort));

        if (std::string(c.model) == "K77S") {
            // No network writer on this family: the device is moved as the
            // operator would move it elsewhere, and the client follows.
            std::vector<uint8_t> ip = device->State().Section(sim::kSecIP);
            SYSCFG_IP rec;
            std::memcpy(rec.bytes, ip.data(), ip.size());
            rec.wWebPort = newPort;
            ASSERT_TRUE(device->State().SetSection(sim::kSecIP, rec.bytes));
            SetServerTarget("127.0.0.1", newPort);
        }
        EXPECT_EQ(GetServerTarget().webPort, newPort);
        ASSERT_TRUE(DeviceAnswers());

        // The same on the new port, the port itself now unchanged.
        d = Open();
        ASSERT_NE(d, nullptr);
        d->OnClickApply();
        EXPECT_EQ(DeviceWrites(), c.unchanged);
        d = Open();
        ASSERT_NE(d, nullptr);
        in = d->CollectPageValues();
        ChangeEverything(in, 2, 0);
        d->ApplyAndClose(in);
        Writes expected = c.changed;
        if (expected.back() == "IP")
            expected.pop_back();
        EXPECT_EQ(DeviceWrites(), expected);
        window.reset();
        device->Stop();
    }
}

TEST_F(SystemConfigSimTest, PppoeWithoutDdnsStopsApplyBeforeAnythingIsSent) {
    StartDevice("K32R");
    MySystemDialog* d = Open();
    ASSERT_NE(d, nullptr);
    MySystemDialog::ApplyInput in = d->CollectPageValues();
    in.network->bIPType = 1;
    in.ddns->dwDDNSOn = 0;
    in.ftp->wPort = 99;
    d->ApplyAndClose(in);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "PPPOE and DDNS should be enable at the same time.\nPlease confirm your setting again."});
    EXPECT_EQ(DeviceWrites(), Writes{});
    EXPECT_TRUE(d->IsWindowAlive());
}

TEST_F(SystemConfigSimTest, FailingWritersAreToldInOneBoxAndApplyGoesOn) {
    StartDevice("K40T");
    MySystemDialog* d = Open();
    ASSERT_NE(d, nullptr);
    const WORD oldPort = GetServerTarget().webPort;
    MySystemDialog::ApplyInput in = d->CollectPageValues();
    ChangeEverything(in, 1, testsupport::FreePortBelowEphemeralRange());
    device->SetFaults({*sim::ParseFaultSpec("/SetSysCfg.cgi:status=500")});
    d->ApplyAndClose(in);
    // Every writer tried in turn, and one box names every page refused.
    EXPECT_EQ(DeviceWrites(), (Writes{"SECURE", "ALARM", "SMTP", "FTP", "SMTP", "SNTP", "IP"}));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The device refused changes on these pages: Account, Alarm, "
                                       "Mail, FTP, DDNS, Server Time Config, Network."});
    EXPECT_FALSE(d->IsWindowAlive());
    // The refused IP section leaves the client where it was.
    EXPECT_EQ(GetServerTarget().webPort, oldPort);
    EXPECT_FALSE(g_fNewWebPort.load());
}

// The answer to a change APPLY sent: an error status (the device refused it),
// or none after the device carried the change out (no answer until the device
// drops the connection, a reset, bytes that are no reply). One box for the
// whole APPLY names the pages; only a refusal says the device refused, and
// the main window's title changes only with a title the device confirmed.
TEST_F(SystemConfigSimTest, WritesNotTakenOrNotConfirmedAreToldInOneBoxNamingThePages) {
    const std::string refusedOne = "The device refused changes on the General page.";
    const std::string refusedSeveral = "The device refused changes on these pages: Mail, FTP, General.";
    const std::string unconfirmedOne =
        "The device did not confirm changes on the General page: it may or may not have stored them.";
    const std::string unconfirmedSeveral = "The device did not confirm changes on these pages: Mail, FTP, "
                                           "General. It may or may not have stored them.";
    struct Case {
        const char* what;
        std::vector<const char*> faults;
        bool several; // Mail, FTP and General changed; else only General
        std::string text;
        bool titleStored;            // the device holds the new title
        bool titleConfirmed = false; // and said so
    } cases[] = {
        {"error status, one page", {"/SetSysCfg.cgi:status=500"}, false, refusedOne, false},
        {"error status, several pages", {"/SetSysCfg.cgi:status=500"}, true, refusedSeveral, false},
        {"no answer, one page", {"/SetSysCfg.cgi:noreply"}, false, unconfirmedOne, true},
        {"no answer, several pages", {"/SetSysCfg.cgi:noreply"}, true, unconfirmedSeveral, true},
        {"reset, one page", {"/SetSysCfg.cgi:reset"}, false, unconfirmedOne, true},
        {"reset, several pages", {"/SetSysCfg.cgi:reset"}, true, unconfirmedSeveral, true},
        {"garbage, one page", {"/SetSysCfg.cgi:garbage"}, false, unconfirmedOne, true},
        {"garbage, several pages", {"/SetSysCfg.cgi:garbage"}, true, unconfirmedSeveral, true},
        {"answer cut inside its head, one page", {"/SetSysCfg.cgi:closemidhead"}, false, unconfirmedOne, true},
        {"Mail refused, FTP reset, General taken",
         {"/SetSysCfg.cgi:status=500@1", "/SetSysCfg.cgi:reset@2"},
         true,
         "The device refused changes on the Mail page.\n\nThe device did not confirm changes on the FTP "
         "page: it "
         "may or may not have stored them.",
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        StartDevice("K32R");
        MySystemDialog* d = Open();
        ASSERT_NE(d, nullptr);
        const std::string oldTitle = app->str_DeviceTitle.Get();
        ASSERT_NE(oldTitle, "GATE-2");
        MySystemDialog::ApplyInput in = d->CollectPageValues();
        in.general->strTitle = "GATE-2";
        if (c.several) {
            in.mail->strSMTPServer = "smtp9.test";
            in.ftp->wPort = WORD(in.ftp->wPort + 1);
        }
        std::vector<sim::FaultSpec> faults;
        for (const char* f : c.faults)
            faults.push_back(*sim::ParseFaultSpec(f));
        device->SetFaults(faults);
        d->ApplyAndClose(in);
        device->SetFaults({});
        EXPECT_EQ(DeviceWrites(), (c.several ? Writes{"SMTP", "FTP", "SYSTEM"} : Writes{"SYSTEM"}));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.text});
        EXPECT_FALSE(d->IsWindowAlive());
        const std::vector<uint8_t> system = device->State().Section(sim::kSecSYSTEM);
        EXPECT_EQ(FieldText(reinterpret_cast<const char*>(system.data()) + 0x14, 16) == "GATE-2",
                  c.titleStored);
        EXPECT_EQ(app->str_DeviceTitle.Get(), c.titleConfirmed ? "GATE-2" : oldTitle);
        window.reset();
        device->Stop();
    }
}

// SYSTEM CONFIG reads the device again; the main window's title follows the
// title read, also after an APPLY whose answer never came but which the
// device carried out.
TEST_F(SystemConfigSimTest, TheMainWindowTitleFollowsTheTitleReadWhenTheSettingsOpen) {
    StartDevice("K87R");
    MySystemDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // What the main window draws since the sign-in.
    const std::string oldTitle = d->LoadedValues().strTitle;
    ASSERT_FALSE(oldTitle.empty());
    ASSERT_NE(oldTitle, "GATE-2");
    app->str_DeviceTitle = oldTitle;
    MySystemDialog::ApplyInput in = d->CollectPageValues();
    in.general->strTitle = "GATE-2";
    device->SetFaults({*sim::ParseFaultSpec("/SetSysCfg.cgi:reset")});
    d->ApplyAndClose(in);
    device->SetFaults({});
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The device did not confirm changes on the General page: it "
                                       "may or may not have stored them."});
    EXPECT_EQ(app->str_DeviceTitle.Get(), oldTitle);

    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(app->str_DeviceTitle.Get(), "GATE-2");
    EXPECT_EQ(d->LoadedValues().strTitle, "GATE-2");
}

// With the device gone the changes never reach it, and the box says so.
TEST_F(SystemConfigSimTest, ChangesThatCannotReachTheDeviceAreToldAsNotSent) {
    StartDevice("K32R");
    MySystemDialog* d = Open();
    ASSERT_NE(d, nullptr);
    MySystemDialog::ApplyInput in = d->CollectPageValues();
    in.general->strTitle = "GATE-2";
    in.ftp->wPort = WORD(in.ftp->wPort + 1);
    device->Stop();
    d->ApplyAndClose(in);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "Changes on these pages could not be sent to the device: FTP, General."});
    EXPECT_FALSE(d->IsWindowAlive());
}

TEST_F(SystemConfigSimTest, RebootIsSentAndTheWindowStays) {
    StartDevice("K40T");
    MySystemDialog* d = Open();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->m_btnReboot, nullptr);
    d->OnClickReboot();
    // The sender returns once the request is out: the device logs it when it has read it.
    EXPECT_TRUE(device->WaitForRequest("/Reboot.cgi", 5000));
    EXPECT_TRUE(d->IsWindowAlive());
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
