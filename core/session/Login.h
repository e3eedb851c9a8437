// The login object: one login attempt on its own thread for the connect wait
// box, answered with WM_POSTLOGINRESULT (lParam 1 logged in, -1 not) posted to
// the owner window, which also stops its animation timer on that message.
#pragma once

#include <string>

#include "core/session/SyncHandles.h"
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"

struct LoginParameters {
    platform::WindowHandle m_pOwnerWnd = 0;
    std::string m_strLoginServer;
    std::string m_strLoginUsername;
    std::string m_strLoginPassword;
    std::string m_strLoginPort;
};

DWORD Login_Thread(const LoginParameters& params, platform::Event& stop);

class Login : public LoginParameters {
  public:
    Login() = default;
    ~Login();
    Login(const Login&) = delete;
    Login& operator=(const Login&) = delete;

    // Starts Login_Thread with a copy of the parameters; TRUE when started.
    BOOL CreateThread();
    // Ends a running thread (10 ms, then joined); TRUE.
    BOOL EndThread();

    ThreadHandle m_hThread;
    DWORD m_dwThreadID = 0;
    DWORD (*m_lpThreadProc)(const LoginParameters&, platform::Event&) = nullptr;
};

extern Login* g_lpLogin;
BOOL CreateLoginObject();
BOOL DeleteLoginObject();
