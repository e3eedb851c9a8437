// The login threads against the simulated device.
#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/FakePipeline.h"
#include "core/QntFileChecker.h"
#include "core/SimDevice.h"
#include "core/record/SystemConfig.h"
#include "core/session/KernelChannel.h"
#include "core/session/Login.h"
#include "core/session/LoginResource.h"
#include "core/session/LoginThreads.h"
#include "core/session/ReLoginThread.h"
#include "core/session/WindowMessages.h"
#include "core/stream/PipelineGlue.h"
#include "platform/MessageBox.h"
#include "support/TempProgramFolder.h"

using namespace coretest;

namespace {

const LoginThreadTable kNoPipeline{};

class LoginThreadTest : public SimDeviceTest {
  protected:
    void SetUp() override {
        saved = g_ReLoginTiming;
        SetLoginThreadTable(&kNoPipeline); // no receiver takes the start event here
        ASSERT_TRUE(InitProcessResource());
        ASSERT_TRUE(InitLoginResource());
        app->h_MainDialogHandle = window.Handle();
        app->lp_MainDialog = &main;
    }
    void TearDown() override {
        ExitLoginResource();
        ExitProcessResource();
        SetLoginThreadTable(nullptr);
        g_ReLoginTiming = saved;
        SimDeviceTest::TearDown();
    }
    static void ShortPauses() { g_ReLoginTiming = {50, 50, 10, 1000, 50, 50}; }
    // The receiver's start event is still set (no receiver here) and the
    // lifetime count took its own (with no limit it then ends at once).
    bool StartEventsSet() const {
        auto receiver = app->h_StartToGetJpegImageEvent.Get();
        auto lifetime = app->h_ConnectionThread.Get();
        return receiver && receiver->IsSet() && lifetime && lifetime->WaitFinished(3000);
    }
    std::vector<intptr_t> StatusCodes() const {
        std::vector<intptr_t> codes;
        for (const auto& m : window.Messages(WM_POSTLOGINSTATUS))
            codes.push_back(m.lParam);
        return codes;
    }

    ReLoginTiming saved;
    MessageRecorder window;
    FakeMainWindow main;
};

// The fake video threads with the system object's real manual recorder; the
// resume after a login waits (bounded) until the test is ready to stop the
// recording at the same moment.
std::atomic<int> g_resumeMeeting{0};
const LoginThreadTable* RecordingPipelineTable() {
    static const LoginThreadTable table = [] {
        LoginThreadTable t = *FakePipelineTable();
        t.createRecorderThreads = [](BYTE format) {
            g_lpApp->m_UserRecord.SetEnvironment(AppRecorderEnvironment());
            g_lpApp->m_UserRecord.CreateThread(format, g_lpApp->h_EndofGetJpegImageEvent.Get());
        };
        t.exitRecorderThreads = [] { g_lpApp->m_UserRecord.ExitThread(); };
        t.resumeUserRecord = [] {
            g_resumeMeeting.fetch_add(1);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (g_resumeMeeting.load() < 2 && std::chrono::steady_clock::now() < until) {
            }
            return g_lpApp->m_UserRecord.ResumeRecord();
        };
        return t;
    }();
    return &table;
}

class ModelLoginTest : public LoginThreadTest, public ::testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(ModelLoginTest, ALoginFillsTheSessionAndStartsIt) {
    StartDevice(GetParam());
    ShortPauses();
    app->str_ProductID.Clear();
    app->str_FWVersion.Clear();
    auto thread = CoreThread::Start("ReLogin_Thread", ReLogin_Thread);
    ASSERT_TRUE(thread->WaitFinished(20000));
    EXPECT_EQ(thread->ExitCode(), 0u);
    EXPECT_TRUE(StartEventsSet());
    const sim::ModelProfile& p = device->Profile();
    EXPECT_EQ(app->str_ProductID.Get(), p.productId);
    EXPECT_EQ(app->str_FWVersion.Get(), p.firmware);
    EXPECT_EQ(app->sz_MACAddress.Get(), device->State().MacAddress().substr(0, 12));
    EXPECT_EQ(app->str_HostName.Get(), p.hostName);
    EXPECT_FALSE(GetSessionID().empty());
    EXPECT_EQ(app->w_LoginResult.load(), 30);
    EXPECT_EQ(app->w_UserLevel.load(), 30);
    EXPECT_EQ(app->i_LifeTime.load(), -1);
    EXPECT_EQ(app->b_VideoMode.load(), 0);
    EXPECT_EQ(app->b_MultiChannel.load(), p.multiChannel);
    EXPECT_EQ(app->str_BootVersion.Get(), p.bootVersion);
    LinkedDeviceList devices = main.LastDevices();
    EXPECT_EQ(main.Count("beginDevices"), 1);
    EXPECT_EQ(main.Count("applyDevices"), 1);
    EXPECT_TRUE(devices.hasRetrState);
    for (const auto& e : devices.entries)
        EXPECT_LE(e.bType, kMaxDeviceType);
    if (std::string(GetParam()) == "K87R") {
        // The DVR's own entry (type 14 becomes 19) heads the list after RETR.
        ASSERT_FALSE(devices.entries.empty());
        EXPECT_EQ(devices.entries[0].bType, 19);
        EXPECT_EQ(app->dw_FeatureMask.load(), 0x3u); // from the INF section
    }
    if (std::string(GetParam()) == "K40T") {
        EXPECT_TRUE(devices.entries.empty());
    }
    window.WaitFor(WM_POSTLOGINSTATUS, 2000);
    window.Pump(100);
    auto codes = StatusCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), LOGINSTATUS_START);
    EXPECT_EQ(codes.back(), LOGINSTATUS_LOGGED_IN);
    // The device information asked for the new frame header where the model has it.
    bool newHeader = false;
    for (const auto& r : device->Requests())
        if (r.path == "/Getdeviceinfo.cgi")
            for (const auto& [k, v] : r.params)
                newHeader |= k == "NEWHR" && v == "1";
    EXPECT_EQ(newHeader, std::string(GetParam()) != "K77S");
}

INSTANTIATE_TEST_SUITE_P(Families, ModelLoginTest, ::testing::Values("K87R", "K32R", "K77S", "K40T"));

TEST_F(LoginThreadTest, TheLoopRetriesAfterARefusal) {
    StartDevice("K87R");
    ShortPauses();
    device->SetFaults({{"/Login.cgi", sim::FaultKind::Status, 202, 0}});
    auto thread = CoreThread::Start("ReLogin_Thread", ReLogin_Thread);
    ASSERT_TRUE(window.WaitFor(WM_POSTLOGINSTATUS, 5000));
    auto refused = [&] {
        for (auto c : StatusCodes())
            if (c == LOGINSTATUS_TOO_MANY_USERS)
                return true;
        return false;
    };
    for (int i = 0; i < 200 && !refused(); ++i)
        window.Pump(25);
    ASSERT_TRUE(refused());
    EXPECT_EQ(app->w_LoginResult.load(), 102);
    device->SetFaults({});
    ASSERT_TRUE(thread->WaitFinished(20000));
    EXPECT_EQ(thread->ExitCode(), 0u);
    EXPECT_TRUE(StartEventsSet());
    window.Pump(100);
    auto codes = StatusCodes();
    // start, refused, failed, elapsed, retry, start again ... logged in
    std::vector<intptr_t> head(codes.begin(), codes.begin() + std::min<size_t>(6, codes.size()));
    EXPECT_EQ(head, (std::vector<intptr_t>{1, 7, 3, 0, 6, 1}));
    EXPECT_EQ(codes.back(), LOGINSTATUS_LOGGED_IN);
}

namespace {

// The device takes the login but answers it without a session id: param 0
// leaves the key out, 1 sends it with an empty value.
class SessionlessLoginTest : public LoginThreadTest, public ::testing::WithParamInterface<int> {
  protected:
    int Failures() const {
        const auto codes = StatusCodes();
        return int(std::count(codes.begin(), codes.end(), LOGINSTATUS_FAILED));
    }
    // Commands other than the login that went out without a session, or that
    // the device refused.
    std::vector<std::string> CommandsWithoutASession() const {
        std::vector<std::string> bad;
        for (const auto& r : device->Requests()) {
            if (r.path == "/Login.cgi")
                continue;
            bool cookie = false;
            for (const auto& [k, v] : r.params)
                cookie |= k == "Cookie" && !v.empty();
            if (!cookie || r.status == 401)
                bad.push_back(r.path + " " + std::to_string(r.status));
        }
        return bad;
    }
};

} // namespace

// Such a reply is a failed attempt: the operator sees the failure and the
// retry, never the session as logged in; nothing is sent as if logged in; and
// once the device answers whole the same loop logs in.
TEST_P(SessionlessLoginTest, TheAttemptFailsAndIsRetriedUntilARealSession) {
    StartDevice("K87R"); // the DVR also fetches its INF section after a login
    ShortPauses();
    app->w_LoginResult = 0;
    device->SetFaults({{"/Login.cgi", sim::FaultKind::NoSessionId, GetParam(), 0}});
    auto thread = CoreThread::Start("ReLogin_Thread", ReLogin_Thread);
    for (int i = 0; i < 800 && Failures() < 2; ++i)
        window.Pump(25);
    ASSERT_GE(Failures(), 2);
    ASSERT_TRUE(thread->End(5000));
    EXPECT_EQ(thread->ExitCode(), 1u);
    window.Pump(50);
    const auto codes = StatusCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LOGINSTATUS_LOGGED_IN), 0);
    EXPECT_EQ(app->w_LoginResult.load(), 100); // not logged in
    EXPECT_TRUE(GetSessionID().empty());
    EXPECT_FALSE(StartEventsSet());
    EXPECT_EQ(CommandsWithoutASession(), std::vector<std::string>{});

    // Only the next login is answered without a session: the loop retries and
    // the one after logs in with a session the device knows.
    const size_t before = codes.size();
    device->SetFaults({{"/Login.cgi", sim::FaultKind::NoSessionId, GetParam(), 1}});
    thread = CoreThread::Start("ReLogin_Thread", ReLogin_Thread);
    ASSERT_TRUE(thread->WaitFinished(20000));
    EXPECT_EQ(thread->ExitCode(), 0u);
    EXPECT_TRUE(StartEventsSet());
    EXPECT_EQ(app->w_LoginResult.load(), 30);
    EXPECT_TRUE(device->State().FindSession(GetSessionID()));
    window.Pump(100);
    const auto after = StatusCodes();
    EXPECT_EQ(std::vector<intptr_t>(after.begin() + std::ptrdiff_t(before), after.end()),
              (std::vector<intptr_t>{1, 3, 0, 6, 1, 5})); // start, failed, elapsed, retry, start, logged in
    EXPECT_EQ(CommandsWithoutASession(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(NoKeyOrEmptyValue, SessionlessLoginTest, ::testing::Values(0, 1));

// The first reply of the path announces its whole body, brings half and closes.
class CutReplyLoginTest : public LoginThreadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CutReplyLoginTest, IsAFailedAttemptAndTheLoopTriesAgain) {
    StartDevice("K87R");
    ShortPauses();
    app->i_LifeTime = 12345;
    device->SetFaults({{GetParam(), sim::FaultKind::CloseMidBody, 0, 1}});
    auto thread = CoreThread::Start("ReLogin_Thread", ReLogin_Thread);
    ASSERT_TRUE(thread->WaitFinished(20000));
    EXPECT_EQ(thread->ExitCode(), 0u);
    EXPECT_TRUE(StartEventsSet());
    window.Pump(100);
    // start, failed, elapsed, retry, start again ... logged in: the main
    // window says the attempt failed, never that a half answer logged in.
    const auto codes = StatusCodes();
    std::vector<intptr_t> head(codes.begin(), codes.begin() + std::min<size_t>(5, codes.size()));
    EXPECT_EQ(head, (std::vector<intptr_t>{1, 3, 0, 6, 1}));
    EXPECT_EQ(codes.back(), LOGINSTATUS_LOGGED_IN);
    // The session runs on the second, whole answers.
    EXPECT_EQ(app->w_LoginResult.load(), 30);
    EXPECT_EQ(app->i_LifeTime.load(), -1);
    EXPECT_EQ(app->str_BootVersion.Get(), device->Profile().bootVersion);
    int logins = 0;
    for (const auto& r : device->Requests())
        logins += r.path == "/Login.cgi";
    EXPECT_EQ(logins, 2);
}

INSTANTIATE_TEST_SUITE_P(Replies, CutReplyLoginTest, ::testing::Values("/Login.cgi", "/Getdeviceinfo.cgi"),
                         [](const auto& info) {
                             return std::string(info.param).substr(1, std::string(info.param).find('.') - 1);
                         });

TEST_F(LoginThreadTest, TheLoopStopsWithinItsBoundWhenAsked) {
    StartDevice("K87R");
    // The real pauses: 20 s after a refusal.
    device->SetFaults({{"/Login.cgi", sim::FaultKind::Status, 202, 0}});
    auto thread = CoreThread::Start("ReLogin_Thread", ReLogin_Thread);
    for (int i = 0; i < 200; ++i) {
        window.Pump(25);
        if (app->w_LoginResult.load() == 102)
            break;
    }
    ASSERT_EQ(app->w_LoginResult.load(), 102);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread->End(1000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(thread->ExitCode(), 1u);
    EXPECT_FALSE(StartEventsSet());
}

TEST_F(LoginThreadTest, AStalledDeviceDoesNotHoldTheLoopPastItsStop) {
    StartDevice("K87R");
    device->SetFaults({{"/Login.cgi", sim::FaultKind::Stall, 0, 0}});
    auto thread = CoreThread::Start("ReLogin_Thread", ReLogin_Thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread->End(1000)); // the blocked receive is woken
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

namespace {

class LoginObjectTest : public SimDeviceTest {
  protected:
    void SetUp() override {
        previous =
            platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
                std::lock_guard<std::mutex> lock(boxLock);
                boxes.push_back(text);
                return int(platform::IDOK);
            });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previous);
        SimDeviceTest::TearDown();
    }
    intptr_t RunLogin(const std::string& user, const std::string& password) {
        Login login;
        login.m_pOwnerWnd = window.Handle();
        login.m_strLoginServer = "127.0.0.1";
        login.m_strLoginUsername = user;
        login.m_strLoginPassword = password;
        login.m_strLoginPort = std::to_string(device->Port());
        const size_t before = window.Messages(WM_POSTLOGINRESULT).size();
        EXPECT_TRUE(login.CreateThread());
        // This attempt's own answer, not an earlier one's.
        for (int i = 0; i < 500 && window.Messages(WM_POSTLOGINRESULT).size() == before; ++i)
            window.Pump(20);
        login.EndThread();
        const auto answers = window.Messages(WM_POSTLOGINRESULT);
        EXPECT_EQ(answers.size(), before + 1);
        return answers.size() > before ? answers.back().lParam : 0;
    }
    std::vector<std::string> Boxes() {
        std::lock_guard<std::mutex> lock(boxLock);
        return boxes;
    }
    platform::MessageBoxHandler previous;
    std::mutex boxLock;
    std::vector<std::string> boxes;
    MessageRecorder window;
};

} // namespace

TEST_F(LoginObjectTest, ALoginAnswersItsOwnerWithTheResult) {
    StartDevice("K32R");
    SetServerTarget("", 0);
    app->str_ProductID.Clear();
    EXPECT_EQ(RunLogin("operator", "1470"), 1);
    EXPECT_EQ(app->str_ProductID.Get(), "K32R");
    EXPECT_EQ(app->w_UserLevel.load(), 10);
    EXPECT_EQ(app->i_LifeTime.load(), 60);
    EXPECT_EQ(GetServerTarget().webPort, device->Port());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoginObjectTest, FailuresAnswerMinusOneWithTheirMessage) {
    StartDevice("K32R");
    EXPECT_EQ(RunLogin("admin", ""), -1);
    EXPECT_EQ(RunLogin("admin", "wrong"), -1);
    // A reply that announces its whole body, brings half and closes is a
    // failed exchange with its own message: at the login, and at the device
    // information that follows it.
    device->SetFaults({{"/Login.cgi", sim::FaultKind::CloseMidBody, 0, 0}});
    EXPECT_EQ(RunLogin("admin", "1234"), -1);
    device->SetFaults({{"/Getdeviceinfo.cgi", sim::FaultKind::CloseMidBody, 0, 0}});
    EXPECT_EQ(RunLogin("admin", "1234"), -1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Username or password is not correct", "Login error !!",
                           "The device's answer to the login ended early. Please try again.",
                           "The device's answer to the device information request ended early. The sign-in "
                           "stops; please connect again."}));
}

// The connect box's login: a reply without a usable session id is a login
// error, and nothing is asked of the device as if logged in.
TEST_F(LoginObjectTest, ALoginReplyWithoutASessionIdIsALoginError) {
    StartDevice("K32R");
    for (int emptyValue : {0, 1}) {
        SCOPED_TRACE(emptyValue);
        device->SetFaults({{"/Login.cgi", sim::FaultKind::NoSessionId, emptyValue, 0}});
        device->ClearRequests();
        EXPECT_EQ(RunLogin("admin", "1234"), -1);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back(), "Login error !!");
        const auto requests = device->Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, "/Login.cgi");
    }
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(LoginThreadTest, ALostStreamTearsDownLogsInAgainAndRebuilds) {
    StartDevice("K85R");
    ShortPauses();
    FakePipelineScope pipeline;
    const int receivers = PipelineCounters().receivers.load();
    ExitLoginResource(); // rebuild with the fake video threads
    ASSERT_TRUE(InitLoginResource());
    ASSERT_TRUE(SendKernelMessage(Get_Image_TimeOut_Message));
    std::shared_ptr<CoreThread> relogin;
    for (int i = 0; i < 400 && !relogin; ++i) {
        relogin = app->h_ReLoginThread.Get();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(relogin);
    ASSERT_TRUE(relogin->WaitFinished(20000));
    EXPECT_EQ(relogin->ExitCode(), 0u);
    EXPECT_EQ(main.Count("tool:1:1"), 1); // the connect button shows its disconnected look
    EXPECT_TRUE(StartEventsSet());
    EXPECT_TRUE(app->h_GetJpegImageThread); // a new session's threads
    for (int i = 0; i < 200 && PipelineCounters().receivers.load() < receivers + 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(PipelineCounters().receivers.load(), receivers + 2); // the first session's and the new one's
    EXPECT_EQ(app->str_ProductID.Get(), "K85R");
}

// The operator stops a manual recording while the stream is lost, at the
// moment the new login resumes it: each time the file is finished whole, the
// recorder stops recording, and the next session's recorder takes the next
// recording up.
TEST_F(LoginThreadTest, AStopAtTheResumeAfterALostStreamFinishesTheFileOnce) {
    StartDevice("K85R");
    ShortPauses();
    testsupport::TempProgramFolder home;
    const std::string folder = home.Path() + "/rec";
    QDir().mkpath(QString::fromStdString(folder));
    SetLoginThreadTable(RecordingPipelineTable());
    ExitLoginResource(); // rebuild with the recorder
    ASSERT_TRUE(InitLoginResource());
    CUserRecord& user = app->m_UserRecord;
    auto waitUntil = [](const std::function<bool()>& cond, int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!cond()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        g_resumeMeeting = 0;
        std::string f = folder;
        ASSERT_TRUE(user.StartRecord(f));
        ASSERT_TRUE(waitUntil([&] { return user.m_Handoff.IsOpen(); }, 5000));
        ASSERT_TRUE(SendKernelMessage(Get_Image_TimeOut_Message));
        ASSERT_TRUE(waitUntil([&] { return g_resumeMeeting.load() >= 1; }, 20000));
        g_resumeMeeting.fetch_add(1);
        user.StopRecord();
        std::shared_ptr<CoreThread> relogin = app->h_ReLoginThread.Get();
        ASSERT_TRUE(relogin && relogin->WaitFinished(20000));
        EXPECT_EQ(relogin->ExitCode(), 0u);
        ASSERT_TRUE(waitUntil([&] { return !user.FileOpen() && !user.m_fUserRecording.load(); }, 3000));
        const QStringList names =
            QDir(QString::fromStdString(folder)).entryList({"USER_MJPEG_*"}, QDir::Files);
        ASSERT_FALSE(names.empty());
        for (const QString& name : names) {
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(folder + "/" + name.toStdString(), &bytes));
            const qntcheck::Result r = qntcheck::Check(bytes);
            EXPECT_TRUE(r.ok) << name.toStdString() << ": " << r.error;
        }
    }
    g_resumeMeeting = 2; // a later resume does not wait
}
