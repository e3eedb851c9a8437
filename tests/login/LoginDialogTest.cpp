/*
 * Drives the login window end to end against a device simulator and small loopback servers, then
 * checks what each attempt leaves in the global app record, the session ID, the server target and
 * the recorded message boxes. Each test builds a LoginEnvironment first, so message boxes are
 * captured and the system object exists before any window opens. OpenWindow fills the window's
 * fields and calls OnInitDialog before show. Connect types the password and presses connect, and
 * WaitEnded polls until the window hides or shows a failure. Keyboard handling, the port filter,
 * progress steps, skins and the player button are covered as well.
 */
#include "LoginTestSupport.h"

#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "login/LoginDialog.h"
#include "login/LoginMessages.h"
#include "login/LoginTables.h"
#include "platform/MessageBox.h"
#include "sim/DeviceSimulator.h"
#include "widgets/CVtxButton.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using logintest::LoginEnvironment;
using logintest::LoopbackDevice;

namespace {

// Upper bound in milliseconds for every poll in these tests and for the cancel fallback in the
// first test. An attempt that hangs fails its test after this long instead of blocking the run.
constexpr int kWaitMs = 20000;

// A window opened as the start-up opens it, with the given device.
std::unique_ptr<LoginDialog> OpenWindow(uint16_t port, const QString& user = "admin") {
    auto w = std::make_unique<LoginDialog>();
    w->m_strIPAddress = "127.0.0.1";
    w->m_strUser = user;
    w->m_strPort = QString::number(port);
    w->m_strBitRate = "1200";
    w->OnInitDialog();
    w->show();
    return w;
}

void Connect(LoginDialog& w, const QString& password) {
    // The password goes into the edit itself, and OnConnectButton then runs as if the button had
    // been clicked.
    w.Edit(IDC_LOGIN_PASSWORD)->setText(password);
    w.OnConnectButton();
}

bool WaitEnded(LoginDialog& w) {
    // True once the window has hidden (a good login closes it) or shows a failure; false after
    // kWaitMs.
    return QTest::qWaitFor([&] { return !w.isVisible() || w.IsLoginFailed(); }, kWaitMs);
}

} // namespace

TEST(LoginDialog, AGoodLoginEndsWithResult30AndFillsTheSession) {
    LoginEnvironment env;
    auto device = logintest::StartSimulator("K87R");
    ASSERT_TRUE(device);
    g_lpApp->CSettingINI.m_wLastConnectionMAC1 = 0;
    auto w = OpenWindow(device->Port());
    // Posted with a zero delay so it runs only after exec() below has started its modal loop.
    QTimer::singleShot(0, w.get(), [&] { Connect(*w, "1234"); });
    // Fallback that makes exec() return if the login never finishes; the result is then cancel and
    // the IDOK check fails instead of the test hanging.
    QTimer::singleShot(kWaitMs, w.get(), [&] { w->OnCancelButton(); });
    EXPECT_EQ(w->exec(), platform::IDOK);
    EXPECT_EQ(g_lpApp->w_LoginResult.load(), LOGIN_RESULT_OK);
    EXPECT_FALSE(GetSessionID().empty());
    EXPECT_EQ(g_lpApp->str_FWVersion.Get(), "1058");
    EXPECT_EQ(g_lpApp->str_ProductID.Get(), "K87R");
    EXPECT_EQ(g_lpApp->sz_MACAddress.Get().size(), 12u);
    const ServerTarget target = GetServerTarget();
    EXPECT_EQ(target.serverName, "127.0.0.1");
    EXPECT_EQ(target.webPort, device->Port());
    EXPECT_EQ(g_lpApp->CSettingINI.m_strUserName, "admin");
    // The typed user and password are stored in the settings record after success.
    EXPECT_EQ(g_lpApp->CSettingINI.m_strUserPassword, "1234");
    // A good login raises no message box.
    EXPECT_TRUE(env.Messages().empty());
}

TEST(LoginDialog, FailedAttemptsShowTheirTextAndKeepNoSession) {
    LoginEnvironment env;
    sim::SimOptions full;
    // The simulator answers /Login.cgi with status 202, which the "too many users" case below
    // expects to read as "Too many user".
    full.faults = {{"/Login.cgi", sim::FaultKind::Status, 202, 0}};
    auto busy = logintest::StartSimulator(full);
    sim::SimOptions cutShort; // the login reply announces its whole body, brings half and closes
    cutShort.faults = {{"/Login.cgi", sim::FaultKind::CloseMidBody, 0, 0}};
    auto cut = logintest::StartSimulator(cutShort);
    auto device = logintest::StartSimulator("K32R");
    // Not stalled: every request gets this body, which names a product the window does not
    // support.
    LoopbackDevice unknown("Session-ID=ABCD1234;Firmware-Version=1031;Product-ID=K99X;Host-Name=dvr1", false);
    ASSERT_TRUE(busy && cut && device);
    struct Case {
        const char* name;
        uint16_t port;
        const char* password;
        const char* text;
    };
    const Case cases[] = {{"wrong password", device->Port(), "9999", "Login procedure failed"},
                          {"too many users", busy->Port(), "1234", "Too many user"},
                          {"no device", logintest::ClosedPort(), "1234", "Login procedure failed"},
                          {"reply cut short", cut->Port(), "1234", "Login reply ended early"},
                          {"unknown model", unknown.Port(), "1234", "No support this device"}};
    // Each case gets a fresh window, and the result is reset first so a value left by an earlier
    // case cannot pass the checks.
    for (const Case& c : cases) {
        g_lpApp->w_LoginResult = 0;
        auto w = OpenWindow(c.port);
        Connect(*w, c.password);
        ASSERT_TRUE(WaitEnded(*w)) << c.name;
        // A failed attempt keeps the window open with its text instead of closing it.
        EXPECT_TRUE(w->isVisible()) << c.name;
        EXPECT_EQ(w->FailText().toStdString(), c.text) << c.name;
        // The dark blue text stands on a light ground, not on the dark skin.
        const QImage shot = w->grab().toImage();
        // Samples a 60 by 10 pixel strip starting one row below LOGIN_BAR_Y; a pixel with gray
        // level above 150 counts as light, so more than 300 of the 600 must be light.
        int light = 0, total = 0;
        for (int x = LOGIN_BAR_X; x < LOGIN_BAR_X + 60; ++x)
            for (int y = LOGIN_BAR_Y + 1; y < LOGIN_BAR_Y + 11; ++y, ++total)
                light += qGray(shot.pixel(x, y)) > 150 ? 1 : 0;
        EXPECT_GT(light, total / 2) << c.name;
        // The progress animation has stopped once the attempt has failed.
        EXPECT_FALSE(w->IsAnimating()) << c.name;
        EXPECT_NE(g_lpApp->w_LoginResult.load(), LOGIN_RESULT_OK) << c.name;
        EXPECT_TRUE(GetSessionID().empty()) << c.name;
        // The typed values went to the settings record all the same.
        EXPECT_EQ(GetServerTarget().webPort, c.port) << c.name;
    }
    // The device's identity of the unsupported model is kept.
    EXPECT_EQ(g_lpApp->str_FWVersion.Get(), "1031");
    EXPECT_EQ(g_lpApp->str_ProductID.Get(), "K99X");
    // None of the cases raises a message box, since each failure shows only in the window's fail
    // text. The unknown model is the last case, so nothing overwrote the firmware and product read
    // above.
    EXPECT_TRUE(env.Messages().empty());
}

// The reply has no Product-ID, and Host-Name is its last value with no closing semicolon.
TEST(LoginDialog, ARepliesLastValueRunsToTheEndAndAMissingModelPasses) {
    LoginEnvironment env;
    LoopbackDevice device("Session-ID=S1;Firmware-Version=1031;MAC-Address=0011223344AB;Host-Name=dvr1",
                          false);
    auto w = OpenWindow(device.Port());
    Connect(*w, "1234");
    ASSERT_TRUE(WaitEnded(*w));
    // A missing model still logs in.
    EXPECT_EQ(w->result(), platform::IDOK);
    // "dvr1" sits at the very end of the body, so parsing has to read the last value up to the
    // end.
    EXPECT_EQ(g_lpApp->str_HostName.Get(), "dvr1");
    EXPECT_EQ(GetSessionID(), "S1");
    // From "0011223344AB" the fifth byte pair 0x44 goes to MAC1 and the sixth, 0xAB, goes to MAC2.
    EXPECT_EQ(g_lpApp->CSettingINI.m_wLastConnectionMAC1, 0x44);
    EXPECT_EQ(g_lpApp->CSettingINI.m_wLastConnectionMAC2, 0xAB);
}

TEST(LoginDialog, AnEmptyUserOrPasswordSendsNothing) {
    LoginEnvironment env;
    LoopbackDevice device("Session-ID=S1;", false);
    const char* users[] = {"admin", ""};
    for (const char* user : users) {
        auto w = OpenWindow(device.Port(), user);
        // "admin" is tried with an empty password, and an empty user is tried with "1234".
        Connect(*w, user[0] ? "" : "1234");
        EXPECT_FALSE(w->LoginRunning());
    }
    // A password that would change the request is not sent either.
    auto w = OpenWindow(device.Port());
    // The space and the ampersand would alter the request, so this password is refused as well.
    Connect(*w, "12 34&x=1");
    // Gives any request that did start 100 ms to reach the loopback device before the count below
    // is read.
    QTest::qWait(100);
    EXPECT_EQ(device.Requests(), 0);
    // One message for each of the three refused attempts: two for the empty fields and one for the
    // bad password.
    EXPECT_EQ(env.Messages(), std::vector<std::string>(3, "Username or password is not correct"));
}

// The field runs the port filter (its cases: PortField in LoginRulesTest) on
// every key, and the caret stays at the end of what is left.
TEST(LoginDialog, PortFieldIsFilteredAsItIsTypedWithTheCaretAtTheEnd) {
    LoginEnvironment env;
    auto w = OpenWindow(80);
    QLineEdit* port = w->Edit(IDC_LOGIN_PORT);
    port->clear();
    // Letters are dropped as they are typed, leaving "8080".
    QTest::keyClicks(port, "8a0b80");
    EXPECT_EQ(port->text(), "8080");
    // "80809" is above 9999 and is shown as "9999", as the PortField cases "99999" and "10000"
    // show.
    QTest::keyClicks(port, "9");
    EXPECT_EQ(port->text(), "9999");
    EXPECT_EQ(w->PortValue(), 9999);
    EXPECT_EQ(port->cursorPosition(), 4);
}

TEST(LoginDialog, EnterInAnyFieldLogsInAndEscCancels) {
    LoginEnvironment env;
    auto device = logintest::StartSimulator("K40T");
    ASSERT_TRUE(device);
    auto w = OpenWindow(device->Port());
    w->Edit(IDC_LOGIN_PASSWORD)->setText("1234");
    // Return pressed in the address edit, not the password edit, still starts the login.
    QTest::keyClick(w->Edit(IDC_LOGIN_ADDRESS), Qt::Key_Return);
    ASSERT_TRUE(WaitEnded(*w));
    EXPECT_EQ(w->result(), platform::IDOK);

    auto other = OpenWindow(device->Port());
    // Escape cancels at once without any connect; the window hides with IDCANCEL.
    QTest::keyClick(other->Edit(IDC_LOGIN_USER), Qt::Key_Escape);
    EXPECT_EQ(other->result(), platform::IDCANCEL);
    EXPECT_FALSE(other->isVisible());
}

// A second Connect ends the running attempt (its socket is woken, not waited
// out) and only the new attempt's answer counts.
TEST(LoginDialog, ASecondConnectReplacesTheRunningAttempt) {
    LoginEnvironment env;
    LoopbackDevice silent("", true);
    auto device = logintest::StartSimulator("K87R");
    ASSERT_TRUE(device);
    auto w = OpenWindow(silent.Port());
    Connect(*w, "1234");
    // The attempt is running: the animation is on and the silent device has taken its one request,
    // which it will never answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->IsAnimating() && silent.Requests() == 1; }, kWaitMs));
    EXPECT_GE(w->ProgressStep(), 1);
    // An answer of an attempt that is no longer current changes nothing.
    platform::PostMessage(w->Handle(), WM_POSTLOGINFAILED, LOGIN_FAILED_TOO_MANY, 9999);
    platform::PostMessage(w->Handle(), WM_POSTLOGINSUCCESS, 0, 9999);
    // Lets the event loop deliver both posted messages before the checks.
    QTest::qWait(50);
    EXPECT_FALSE(w->IsLoginFailed());
    EXPECT_TRUE(w->isVisible());

    const auto before = std::chrono::steady_clock::now();
    // (The simulator's port may be above what the field lets an operator type.)
    w->UpdateData(true);
    w->m_strPort = QString::number(device->Port());
    w->UpdateData(false);
    Connect(*w, "1234");
    // Replacing the stalled attempt must return well within 10 s even though the old socket never
    // answers.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    ASSERT_TRUE(WaitEnded(*w));
    EXPECT_EQ(w->result(), platform::IDOK);
    EXPECT_EQ(g_lpApp->str_ProductID.Get(), "K87R");
}

TEST(LoginDialog, ClosingDuringAnAttemptEndsItsThreads) {
    LoginEnvironment env;
    LoopbackDevice silent("", true);
    {
        auto w = OpenWindow(silent.Port());
        Connect(*w, "1234");
        // Cancels only after the silent device has the request, so the attempt's threads are
        // really blocked on the socket.
        ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Requests() == 1; }, kWaitMs));
        w->OnCancelButton();
        EXPECT_EQ(w->result(), platform::IDCANCEL);
    } // the destructor ends both threads
    QTest::qWait(50);
    // Still 0 after the window is gone, so no thread of the ended attempt wrote a result later.
    EXPECT_EQ(g_lpApp->w_LoginResult.load(), 0);
}

// NextProgressStep is static and runs 1, 2, ..., 17, then wraps to 0, giving 18 positions (0 to
// 17).
TEST(LoginDialog, ProgressBarWalksEighteenPositions) {
    BYTE step = 0;
    std::vector<int> seen;
    for (int i = 0; i < 20; ++i) {
        step = LoginDialog::NextProgressStep(step);
        seen.push_back(step);
    }
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen[16], 17);
    EXPECT_EQ(seen[17], 0);
    EXPECT_EQ(seen[18], 1);
}

TEST(LoginDialog, SkinsButtonsTipsAndFocus) {
    LoginEnvironment env;
    auto w = OpenWindow(80);
    ASSERT_TRUE(w->SkinComplete());
    for (int id : {IDC_LOGIN_PLAYER, IDC_LOGIN_CONNECT, IDC_LOGIN_CANCEL, IDC_LOGIN_ADDRESS_BOOK,
                   IDC_LOGIN_SEARCH, IDC_LOGIN_COPY})
        EXPECT_TRUE(w->Button(id)->isEnabled()) << id;
    // The tool whose window is not part of the program yet.
    EXPECT_FALSE(w->Button(IDC_LOGIN_UPGRADE)->isEnabled());
    EXPECT_EQ(w->Button(IDC_LOGIN_UPGRADE)->toolTip(), "Upgrade Firmware");
    EXPECT_EQ(w->Label(8529)->toolTip(), "Password");
    EXPECT_EQ(w->Button(IDC_LOGIN_CONNECT)->geometry(), QRect(50, 275, 32, 32));
    EXPECT_EQ(w->Edit(IDC_LOGIN_PORT)->geometry(), QRect(93, 208, 100, 28));
    EXPECT_EQ(w->size(), QSize(304, 341));
    // Focus starts in the empty password edit, which echoes as a password field.
    EXPECT_EQ(w->focusWidget(), w->Edit(IDC_LOGIN_PASSWORD));
    EXPECT_TRUE(w->Edit(IDC_LOGIN_PASSWORD)->text().isEmpty());
    EXPECT_EQ(w->Edit(IDC_LOGIN_PASSWORD)->echoMode(), QLineEdit::Password);
    // The bit rate edit exists but is never shown.
    EXPECT_FALSE(w->Edit(IDC_LOGIN_BITRATE)->isVisible());
    const QImage shot = w->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST(LoginDialog, WithoutTheProgressImageTheWindowStillLogsIn) {
    LoginEnvironment env;
    // Without this image the skin is incomplete, and the window must fall back to its plain
    // controls.
    std::filesystem::remove(env.Home().File("BMP/LOGIN/running.bmp"));
    auto device = logintest::StartSimulator("K77S");
    ASSERT_TRUE(device);
    auto w = OpenWindow(device->Port());
    EXPECT_FALSE(w->SkinComplete());
    // No skinned connect button and no label 8528 are built, yet the edits still show and Enter in
    // the password edit logs in.
    EXPECT_EQ(w->Button(IDC_LOGIN_CONNECT), nullptr);
    EXPECT_EQ(w->Label(8528), nullptr);
    EXPECT_TRUE(w->Edit(IDC_LOGIN_USER)->isVisible());
    w->Edit(IDC_LOGIN_PASSWORD)->setText("1234");
    // Key_Enter here and Key_Return above are both accepted.
    QTest::keyClick(w->Edit(IDC_LOGIN_PASSWORD), Qt::Key_Enter);
    ASSERT_TRUE(WaitEnded(*w));
    EXPECT_EQ(w->result(), platform::IDOK);
}

// A stand-in "Replayon" in the program folder writes the arguments it got.
TEST(LoginDialog, PlayerStartsTheNewestRecording) {
    LoginEnvironment env;
    const auto& home = env.Home();
    const std::string out = home.File("args.txt");
    // The script writes the argument count and then each argument, each followed by "|", into a
    // .tmp file and renames it, so the exists() poll never reads a half-written file.
    home.Write("Replayon", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + out + ".tmp\"\nmv \"" + out +
                               ".tmp\" \"" + out + "\"\n");
    // owner_all gives the owner execute permission, so the window can run it.
    std::filesystem::permissions(home.File("Replayon"), std::filesystem::perms::owner_all);
    // A path with a space and a closing slash; the expected argument below has the file name
    // joined straight on.
    g_lpApp->CSettingINI.m_strRecordPath = home.File("Rec Files/");
    // Each run removes the old output, opens a window, presses the player button and returns what
    // the script wrote.
    auto run = [&] {
        std::filesystem::remove(out);
        auto w = OpenWindow(80);
        w->OnPlayerButton();
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(out); }, kWaitMs));
        return home.Read("args.txt");
    };
    std::filesystem::create_directories(home.File("Rec Files"));
    // An empty record folder starts the player with no argument.
    EXPECT_EQ(run(), "0|"); // no recording: no argument
    const auto now = std::filesystem::file_time_type::clock::now();
    home.Write("Rec Files/a.qnt", "x");
    home.Write("Rec Files/USER_MJPEG_261214T101010_UR.QNT", "x");
    // a.qnt is made 60 s older, so the upper-case .QNT file is the newest and is passed as the
    // single argument with its full path.
    std::filesystem::last_write_time(home.File("Rec Files/a.qnt"), now - std::chrono::seconds(60));
    EXPECT_EQ(run(), "1|" + home.File("Rec Files/USER_MJPEG_261214T101010_UR.QNT") + "|");
    EXPECT_TRUE(env.Messages().empty());

    std::filesystem::remove(home.File("Replayon"));
    auto w = OpenWindow(80);
    w->OnPlayerButton();
    // Without the program a single message box reports the failure.
    EXPECT_EQ(env.Messages(), std::vector<std::string>{"Execuate player program is failed"});
}
