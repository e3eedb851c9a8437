// The stand-in login window under the offscreen platform against
// the simulated device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <fstream>

#include "app/CLumarcApp.h"
#include "app/StandInLoginWindow.h"
#include "core/session/App_Struct.h"
#include "core/session/CoreThread.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "platform/MessageBox.h"
#include "sim/DeviceSimulator.h"
#include "support/TempProgramFolder.h"

namespace {

// Makes one QApplication per process if none exists; it is never destroyed.
void EnsureWidgets() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Returns the first child push button whose text matches exactly, or null.
QPushButton* Button(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(StandInLoginWindow, LogsInAndKeepsTheSession) {
    EnsureWidgets();
    testsupport::TempProgramFolder folder;
    auto previous = platform::SetMessageBoxHandler(
        [](const std::string&, const std::string&, unsigned) { return int(platform::IDOK); });
    // The thread count before the test; the check at the end shows that the cleanup left no extra
    // threads running.
    const int baseline = CoreThread::LiveCount();
    sim::DeviceSimulator device;
    ASSERT_TRUE(device.Start());
    // The login needs the system object, its buffers and the semaphores, set up in the same order
    // start-up uses and freed in reverse after the window closes.
    ASSERT_TRUE(NewSystemObject());
    ASSERT_TRUE(AllocateSystemBuffer());
    InitialSemaphore();
    g_strLocalIPAddress = "127.0.0.1";
    {
        StandInLoginWindow login;
        login.m_strLoginServer = "127.0.0.1";
        login.m_strLoginUser = "admin";
        login.m_strLoginPort = std::to_string(device.Port());
        // Runs inside the modal loop: it fills the third line edit and clicks Login. A failing
        // ASSERT here returns only from the lambda.
        QTimer::singleShot(50, &login, [&login] {
            auto edits = login.findChildren<QLineEdit*>();
            ASSERT_EQ(edits.size(), 4);
            edits[2]->setText("1234"); // the password
            Button(&login, "Login")->click();
        });
        // Rejects the window after 15 s, so a stuck login fails the IDOK check instead of hanging.
        QTimer::singleShot(15000, &login, [&login] { login.reject(); });
        EXPECT_EQ(login.DoModal(), platform::IDOK);
    }
    // The session outlives the window: the result, password, product ID from the simulator and
    // session ID stay set after it is destroyed.
    EXPECT_EQ(g_lpApp->w_LoginResult.load(), 30);
    EXPECT_EQ(g_lpApp->CSettingINI.m_strUserPassword, "1234");
    EXPECT_EQ(g_lpApp->str_ProductID.Get(), "K87R");
    EXPECT_FALSE(GetSessionID().empty());

    FreeSystemBuffer();
    ReleaseSemaphoreResource();
    DeleteSystemObject();
    EXPECT_EQ(CoreThread::LiveCount(), baseline);
    platform::SetMessageBoxHandler(previous);
}
