// Start-up and shut-down of the program with windows that stand in for the
// login and main windows.
#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>
#include <mutex>

#include "app/CLumarcApp.h"
#include "core/session/App_Struct.h"
#include "core/session/CoreThread.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/SessionGlobals.h"
#include "platform/MessageBox.h"
#include "sim/DeviceSimulator.h"
#include "support/TempProgramFolder.h"

namespace {

void EnsureApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives until the process ends
    }
}

// Reads the file in binary so its bytes reach the program folder unchanged; a file that cannot be
// opened gives an empty string.
std::string ShippedCtrlFile() {
    std::ifstream in(std::string(QUENNET_SOURCE_DIR) + "/res/CtrlFile.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Add takes the lock, so an entry from any thread is appended whole and in arrival order.
struct Recorder {
    std::mutex lock;
    std::vector<std::string> steps;
    std::vector<std::string> boxes;
    void Add(std::vector<std::string>& to, const std::string& s) {
        std::lock_guard<std::mutex> l(lock);
        to.push_back(s);
    }
};

// Records the server, port and bit rate it was given, then moves the next queued result into
// g_lpApp->w_LoginResult and returns the fixed answer. When the queue is empty the result stays as
// it was, so the results a test queues decide how many login rounds run.
class FakeLogin : public LoginWindow {
  public:
    FakeLogin(Recorder& r, std::vector<WORD>& results, int answer)
        : m_r(r), m_results(results), m_answer(answer) {}
    int DoModal() override {
        m_r.Add(m_r.steps,
                "login window runs " + m_strLoginServer + ":" + m_strLoginPort + " " + m_strLoginBitRate);
        if (!m_results.empty()) {
            g_lpApp->w_LoginResult = m_results.front();
            m_results.erase(m_results.begin());
        }
        return m_answer;
    }

  private:
    Recorder& m_r;
    // Shared with the fixture, so each login window the app creates takes from the same queue.
    std::vector<WORD>& m_results;
    int m_answer;
};

// Checks what exists while it runs, then closes as the main window does.
class FakeMain : public MainWindow {
  public:
    explicit FakeMain(Recorder& r) : m_r(r) {}
    // Runs after the process and login resources exist, so it checks the threads, socket buffer,
    // semaphore, language, scale and local address. It then releases the resources in the close
    // path's order and saves the settings.
    int DoModal() override {
        App_Struct* a = g_lpApp;
        m_r.Add(m_r.steps, "main window runs");
        EXPECT_TRUE(a->h_Process_KernelMessageThread);
        EXPECT_TRUE(a->h_ConnectionThread);
        EXPECT_TRUE(a->lp_SocketBuffer);
        EXPECT_TRUE(a->h_SocketBufferFreeSem);
        EXPECT_EQ(a->w_LanguageID, 1033);
        EXPECT_GT(a->fl_ScaleFactor, 0.0f);
        EXPECT_FALSE(g_strLocalIPAddress.IsEmpty());
        // The close path.
        ExitLoginResource();
        ExitProcessResource();
        // The atomic is copied into a plain byte because Save takes a BYTE pointer.
        BYTE turbo = a->b_TurboRepeatStep.load();
        a->CSettingINI.Save(&turbo);
        return 0;
    }

  private:
    Recorder& m_r;
};

class StartupTest : public ::testing::Test {
  protected:
    // Saves the live thread count before each test and sends every message box into rec.boxes,
    // answered OK.
    void SetUp() override {
        EnsureApplication();
        baseline = CoreThread::LiveCount();
        previous =
            platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
                rec.Add(rec.boxes, text);
                return int(platform::IDOK);
            });
    }
    void TearDown() override { platform::SetMessageBoxHandler(previous); }

    // The factories build fakes bound to this fixture's recorder and result queue, and loginAnswer
    // is what each FakeLogin::DoModal returns. m_onStep adds each start-up and shut-down step to
    // rec.steps.
    CLumarcApp MakeApp(int loginAnswer = platform::IDOK) {
        StartupWindows w;
        w.createLoginWindow = [this, loginAnswer] {
            return std::make_unique<FakeLogin>(rec, results, loginAnswer);
        };
        w.createMainWindow = [this] { return std::make_unique<FakeMain>(rec); };
        CLumarcApp app(std::move(w));
        app.m_onStep = [this](const std::string& s) { rec.Add(rec.steps, s); };
        return app;
    }

    // As the first member it is created before the others and destroyed after them.
    testsupport::TempProgramFolder folder;
    Recorder rec;
    std::vector<WORD> results;
    platform::MessageBoxHandler previous;
    int baseline = 0;
};

} // namespace

// With no CtrlFile.ini, start-up stops after the system object and shows one message, yet
// shut-down still runs all six of its steps and leaves g_lpApp null.
TEST_F(StartupTest, WithoutTheDeviceKeyFileItShowsTheMessageAndEnds) {
    CLumarcApp app = MakeApp();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(rec.boxes, (std::vector<std::string>{"Open device control file is failed"}));
    EXPECT_EQ(rec.steps,
              (std::vector<std::string>{"local address", "system object", "exit login resources",
                                        "exit process resources", "free buffers", "release semaphores",
                                        "free trace log", "delete system object"}));
    EXPECT_EQ(g_lpApp, nullptr);
}

// Seven start-up steps, one login round, the resources, the main window, then the shut-down steps.
// InitInstance returns false here too, the settings file keeps the port it was given, and the
// trace log is left on disk.
TEST_F(StartupTest, RunsStartUpAndShutDownInOrder) {
    folder.Write("CtrlFile.ini", ShippedCtrlFile());
    folder.Write("Setting.ini", "[Quennet]\r\nServer Name=10.1.2.3\r\nServerPort=8080\r\n");
    results = {30};
    CLumarcApp app = MakeApp();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(rec.steps, (std::vector<std::string>{
                             "local address", "system object", "display", "buffers", "semaphores", "settings",
                             "trace log", "login window", "login window runs 10.1.2.3:8080 1200",
                             "process resources", "login resources", "main window", "main window runs",
                             "exit login resources", "exit process resources", "free buffers",
                             "release semaphores", "free trace log", "delete system object"}));
    EXPECT_EQ(g_lpApp, nullptr);
    EXPECT_EQ(CoreThread::LiveCount(), baseline);
    EXPECT_NE(folder.Read("Setting.ini").find("ServerPort=8080"), std::string::npos);
    EXPECT_TRUE(folder.Exists("DebugTrace.log"));
}

TEST_F(StartupTest, TheLoginWindowReturnsWhileTheLoginFailed) {
    folder.Write("CtrlFile.ini", ShippedCtrlFile());
    // One result is used per round, so after 100, 100 and 30 the login window has opened three
    // times.
    results = {100, 100, 30};
    CLumarcApp app = MakeApp();
    app.InitInstance();
    app.ExitInstance();
    int logins = 0;
    for (const auto& s : rec.steps)
        logins += s == "login window";
    EXPECT_EQ(logins, 3);
}

TEST_F(StartupTest, AnotherLoginResultOpensNoMainWindow) {
    folder.Write("CtrlFile.ini", ShippedCtrlFile());
    // Result 102 opens no main window, yet the login resources are still made once and no extra
    // threads remain.
    results = {102};
    CLumarcApp app = MakeApp();
    app.InitInstance();
    app.ExitInstance();
    EXPECT_EQ(std::count(rec.steps.begin(), rec.steps.end(), "main window"), 0);
    EXPECT_EQ(std::count(rec.steps.begin(), rec.steps.end(), "login resources"), 1);
    EXPECT_EQ(CoreThread::LiveCount(), baseline);
}

TEST_F(StartupTest, CancellingTheLoginEndsWithoutWritingSettings) {
    folder.Write("CtrlFile.ini", ShippedCtrlFile());
    // A cancelled login ends start-up before the process resources, and no Setting.ini is written.
    CLumarcApp app = MakeApp(platform::IDCANCEL);
    EXPECT_FALSE(app.InitInstance());
    app.ExitInstance();
    EXPECT_EQ(std::count(rec.steps.begin(), rec.steps.end(), "process resources"), 0);
    EXPECT_FALSE(folder.Exists("Setting.ini"));
    EXPECT_EQ(g_lpApp, nullptr);
}

TEST_F(StartupTest, LanguageStaysEnglishAndNothingIsLoaded) {
    folder.Write("CtrlFile.ini", ShippedCtrlFile());
    // Gives g_lpApp a system object without running InitInstance, so SelectLanguageModule can be
    // called alone.
    ASSERT_TRUE(CreateSystemObject());
    CLumarcApp app = MakeApp();
    g_lpApp->w_LanguageID = 1031;
    // A preset 1031 is reset to 1033 and no module is loaded. LanguageModuleFor still maps IDs to
    // file names and returns null for 1049.
    EXPECT_TRUE(app.SelectLanguageModule());
    EXPECT_EQ(g_lpApp->w_LanguageID, 1033);
    EXPECT_EQ(g_lpApp->h_LanguageModule, nullptr);
    EXPECT_STREQ(LanguageModuleFor(2055), "OmbrixGER.dll");
    EXPECT_STREQ(LanguageModuleFor(1042), "OmbrixKOR.dll");
    EXPECT_EQ(LanguageModuleFor(1049), nullptr);
    app.ExitInstance();
}

TEST_F(StartupTest, CommandLineLoginWithAnAddressSkipsTheSearch) {
    folder.Write("CtrlFile.ini", ShippedCtrlFile());
    ASSERT_TRUE(CreateSystemObject());
    g_strLocalIPAddress = "127.0.0.1";
    CLumarcApp app = MakeApp();
    // The same app logs in against a fresh simulator for each model, and only the K85R login is
    // expected to succeed.
    for (const char* model : {"K85R", "K40T"}) {
        sim::SimOptions o;
        o.model = model;
        sim::DeviceSimulator device(o);
        ASSERT_TRUE(device.Start());
        const BOOL ok = app.CommandLineLogin({"127.0.0.1", std::to_string(device.Port())}, "manager", "2580");
        // The camera model is not among the models this login accepts.
        EXPECT_EQ(ok, std::string(model) == "K85R") << model;
        if (ok) {
            EXPECT_EQ(g_lpApp->w_LoginResult.load(), 30);
            EXPECT_EQ(g_lpApp->str_ProductID.Get(), "K85R");
            EXPECT_FALSE(GetSessionID().empty());
        }
    }
    // A login to port 1 on loopback is expected to fail.
    EXPECT_FALSE(app.CommandLineLogin({"127.0.0.1", "1"}, "manager", "2580"));
    app.ExitInstance();
}
