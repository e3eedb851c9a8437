// Start-up opens the skinned login window first; a login typed into it leads
// to the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <fstream>

#include "app/CLumarcApp.h"
#include "app/LoginDialogWindow.h"
#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "login/LoginDialog.h"
#include "platform/MessageBox.h"
#include "sim/DeviceSimulator.h"
#include "support/TempProgramFolder.h"

namespace {

// Main window that adds one to the caller's counter and releases the login and process resources,
// then returns 0 so start-up can go on to shut down.
class ClosingMain : public MainWindow {
  public:
    explicit ClosingMain(int& runs) : m_runs(runs) {}
    int DoModal() override {
        ++m_runs;
        ExitLoginResource();
        ExitProcessResource();
        return 0;
    }

  private:
    // Refers to the test's counter, so the test must outlive this window; the test expects it to
    // reach exactly 1.
    int& m_runs;
};

// Returns the first visible LoginDialog among the top-level widgets, or null while none is shown;
// the typist polls it until the dialog opens, and the guard uses it to cancel.
LoginDialog* OpenLoginDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<LoginDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(LoginStartup, StartUpRunsTheLoginWindowFirst) {
    // The QApplication is made once per process and never deleted, so the static argc and argv
    // must stay valid for its whole life.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    testsupport::TempProgramFolder folder;
    QFile::link(QString(QUENNET_BIN_DIR) + "/BMP", QString::fromStdString(folder.File("BMP")));
    sim::DeviceSimulator device;
    ASSERT_TRUE(device.Start());
    std::ifstream ctrl(std::string(QUENNET_SOURCE_DIR) + "/res/CtrlFile.ini", std::ios::binary);
    // Copies the CtrlFile.ini from the source tree unchanged; without it start-up shows a message
    // and ends.
    folder.Write("CtrlFile.ini", std::string(std::istreambuf_iterator<char>(ctrl), {}));
    // The dialog must open prefilled with exactly these address, port and user values, and with an
    // empty password box.
    folder.Write("Setting.ini", "[Quennet]\r\nServer Name=127.0.0.1\r\nServerPort=" +
                                    std::to_string(device.Port()) + "\r\nUsername=admin\r\n");
    std::vector<std::string> boxes;
    // Each message box is recorded and answered OK so none blocks; the test expects none at all.
    auto previous = platform::SetMessageBoxHandler([&](const std::string& t, const std::string&, unsigned) {
        boxes.push_back(t);
        return int(platform::IDOK);
    });

    int mainRuns = 0;
    StartupWindows windows;
    windows.createLoginWindow = [] { return std::make_unique<LoginDialogWindow>(); };
    windows.createMainWindow = [&mainRuns] { return std::make_unique<ClosingMain>(mainRuns); };

    // The operator: types the password into the window as it opens and presses Enter.
    QString address, port, user, password;
    bool passwordHadFocus = false;
    QTimer typist;
    typist.setInterval(50);
    // Polls every 50 ms and stops itself on the first visible dialog so it types only once. It
    // records the prefilled fields and the focus before it types the password and sends Return to
    // the password box.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        LoginDialog* d = OpenLoginDialog();
        if (!d)
            return;
        typist.stop();
        QLineEdit* edit = d->Edit(IDC_LOGIN_PASSWORD);
        address = d->Edit(IDC_LOGIN_ADDRESS)->text();
        port = d->Edit(IDC_LOGIN_PORT)->text();
        user = d->Edit(IDC_LOGIN_USER)->text();
        password = edit->text();
        passwordHadFocus = d->focusWidget() == edit;
        edit->setText("1234");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
    });
    typist.start();
    QTimer guard;
    guard.setSingleShot(true);
    // If the dialog is still open after 30 s, cancelling it lets InitInstance return instead of
    // hanging the test.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (LoginDialog* d = OpenLoginDialog())
            d->OnCancelButton();
    });
    guard.start(30000);

    CLumarcApp app(std::move(windows));
    app.InitInstance();
    // Read before ExitInstance, after which g_lpApp is null.
    const WORD result = g_lpApp ? g_lpApp->w_LoginResult.load() : 0;
    app.ExitInstance();
    platform::SetMessageBoxHandler(previous);

    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port.toStdString(), std::to_string(device.Port()));
    EXPECT_EQ(user, "admin");
    EXPECT_TRUE(password.isEmpty());
    EXPECT_TRUE(passwordHadFocus);
    EXPECT_EQ(result, 30);
    EXPECT_EQ(mainRuns, 1);
    EXPECT_TRUE(boxes.empty());
}
