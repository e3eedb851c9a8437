// The two windows that start-up runs modally, as start-up sees them: the
// login window (its text members filled before it runs; it ends with IDOK only
// after its own successful login) and the main window. The program supplies
// the real windows; tests supply their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

class LoginWindow {
  public:
    virtual ~LoginWindow() = default;
    // Runs the window modally: IDOK after a successful login, anything else
    // when the operator gave up.
    virtual int DoModal() = 0;

    std::string m_strLoginServer;
    std::string m_strLoginUser;
    std::string m_strLoginPassword;
    std::string m_strLoginPort;
    std::string m_strLoginBitRate;
};

class MainWindow {
  public:
    virtual ~MainWindow() = default;
    // Runs the window modally until it has closed (its close path ends the
    // session's threads and saves the settings).
    virtual int DoModal() = 0;
};

struct StartupWindows {
    std::function<std::unique_ptr<LoginWindow>()> createLoginWindow;
    std::function<std::unique_ptr<MainWindow>()> createMainWindow;
};
