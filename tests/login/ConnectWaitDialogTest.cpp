/*
 * Tests CConnectWaitDialog, the modal box that shows "Connect" and the address with growing dots
 * while a login runs in the background. It also tests the firmware-upgrade gate that LoginDialog
 * applies once that login is done. WindowFor builds an initialised LoginDialog aimed at a loopback
 * port, and OpenBox finds the visible box so a timer can close it with Escape. UpgradeCounter
 * swaps the upgrade tool for a counter. Simulated devices of given models and firmware answer the
 * logins, and the messages shown are read back from LoginEnvironment.
 */
#include "LoginTestSupport.h"

#include "core/session/App_Struct.h"
#include "login/CConnectWaitDialog.h"
#include "login/LoginDialog.h"
#include "login/LoginTools.h"
#include "sim/DeviceSimulator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using logintest::LoginEnvironment;

namespace {

std::unique_ptr<LoginDialog> WindowFor(uint16_t port, const QString& user, const QString& password) {
    auto w = std::make_unique<LoginDialog>();
    w->m_strIPAddress = "127.0.0.1";
    w->m_strUser = user;
    w->m_strPort = QString::number(port);
    // OnInitDialog runs first, so the password edit exists; the password goes into that edit, not
    // into a member.
    w->OnInitDialog();
    w->Edit(IDC_LOGIN_PASSWORD)->setText(password);
    return w;
}

// Returns the first visible box among the top-level widgets, or null when none is open.
CConnectWaitDialog* OpenBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CConnectWaitDialog*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Counts the upgrade dialogs the gate lets through.
struct UpgradeCounter {
    int runs = 0;
    UpgradeCounter() {
        // The constructor installs the counting tool, and the destructor clears it again so the
        // next case starts without it.
        SetLoginTool(LoginTool::UpgradeFirmware, [this](LoginDialog&) { ++runs; });
    }
    ~UpgradeCounter() { SetLoginTool(LoginTool::UpgradeFirmware, nullptr); }
};

} // namespace

TEST(ConnectWaitDialog, DotsGrowOneToFourAndStartOver) {
    LoginEnvironment env;
    LoginDialog owner;
    owner.m_strIPAddress = "10.1.1.2";
    CConnectWaitDialog box(nullptr, &owner);
    std::vector<std::string> texts;
    // Five ticks show the dots going from one to four and then back to one.
    for (int i = 0; i < 5; ++i) {
        box.OnTimer();
        texts.push_back(box.m_strText.toStdString());
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Connect 10.1.1.2 .", "Connect 10.1.1.2 ..", "Connect 10.1.1.2 ...",
                                        "Connect 10.1.1.2 ....", "Connect 10.1.1.2 ."}));
}

TEST(ConnectWaitDialog, UpgradeGateAfterTheBackgroundLogin) {
    LoginEnvironment env;
    struct Case {
        const char* model;
        const char* firmware;
        const char* user;
        const char* password;
        int upgrades;
        std::vector<std::string> messages;
    };
    const std::string notAdmin = "Only administrator could use upgrade firmware function";
    const std::string notSupported = "Device doesn't support network upgrade FW";
    // Each case gives the upgrade runs and messages expected: K85R firmware 1030 is refused as
    // unsupported, a non-admin user is refused, and a wrong password ends in a login error.
    const Case cases[] = {
        {"K87R", "1031", "admin", "1234", 1, {}},
        {"K85R", "1030", "admin", "1234", 0, {notSupported}},
        {"K87R", "1058", "manager", "2580", 0, {notAdmin}},
        {"K32R", "0001", "admin", "1234", 1, {}},
        {"K73S", "0001", "admin", "1234", 1, {}},
        {"K87R", "1058", "admin", "0000", 0, {"Login error !!"}},
    };
    for (const Case& c : cases) {
        auto device = logintest::StartSimulator(c.model, c.firmware);
        ASSERT_TRUE(device) << c.model;
        UpgradeCounter counter;
        env.ClearMessages();
        auto w = WindowFor(device->Port(), c.user, c.password);
        // A 20-second safety timer presses Escape on any open box, so OnUpgradeFirmwareButton
        // returns even if the login never ends.
        QTimer::singleShot(20000, [] {
            if (CConnectWaitDialog* box = OpenBox())
                QTest::keyClick(box, Qt::Key_Escape);
        });
        w->OnUpgradeFirmwareButton();
        EXPECT_EQ(counter.runs, c.upgrades) << c.model << c.firmware << c.user;
        // The failure message of the background login comes after the box closed.
        if (!c.messages.empty()) {
            // The background login's message arrives after the box has closed, so the test waits
            // up to 5 s for it before comparing.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !env.Messages().empty(); }, 5000));
        }
        EXPECT_EQ(env.Messages(), c.messages) << c.model << c.firmware << c.user;
    }
}

TEST(ConnectWaitDialog, EndsWithTheResultAndSurvivesBeingClosedEarly) {
    LoginEnvironment env;
    // This loopback device answers no login, so the box can only end when it is closed.
    logintest::LoopbackDevice silent("", true);
    LoginDialog owner;
    owner.m_strIPAddress = "127.0.0.1";
    owner.m_strUser = "admin";
    owner.m_strPassword = "1234";
    owner.m_strPort = QString::number(silent.Port());
    int result = 0;
    {
        CConnectWaitDialog box(nullptr, &owner);
        box.m_strText = "Connect 127.0.0.1";
        QTimer::singleShot(400, &box, [&] { QTest::keyClick(&box, Qt::Key_Escape); });
        result = box.DoModal();
        EXPECT_GE(box.m_nDotCount, 1);
        EXPECT_FALSE(box.TimerRunning());
    } // the box is gone while its background login still waits for the device
    // Escape after 400 ms makes DoModal return 2, with at least one dot shown and the timer
    // stopped.
    EXPECT_EQ(result, 2);
    // The device saw the one request of the box's login, which is still waiting after the box is
    // destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Requests() == 1; }, 5000));

    // The next box ends the forgotten attempt and gets its own answer.
    auto device = logintest::StartSimulator("K40T");
    ASSERT_TRUE(device);
    owner.m_strPort = QString::number(device->Port());
    CConnectWaitDialog box(nullptr, &owner);
    // A successful login returns 1 and stores the device's product id and user level, 30 for this
    // K40T login.
    EXPECT_EQ(box.DoModal(), 1);
    EXPECT_EQ(g_lpApp->str_ProductID.Get(), "K40T");
    EXPECT_EQ(g_lpApp->w_UserLevel.load(), 30);
    // The forgotten attempt may still report its own failure; nothing else shows.
    for (const std::string& m : env.Messages())
        EXPECT_EQ(m, "Login error !!");
}

TEST(ConnectWaitDialog, AnEmptyPasswordOpensNoBox) {
    LoginEnvironment env;
    UpgradeCounter counter;
    // With an empty password the button shows the credentials message and runs no upgrade.
    auto w = WindowFor(80, "admin", "");
    w->OnUpgradeFirmwareButton();
    EXPECT_EQ(counter.runs, 0);
    EXPECT_EQ(env.Messages(), std::vector<std::string>{"Username or password is not correct"});
}
