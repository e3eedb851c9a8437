// User messages posted to the main window and to the login objects' owners.
#pragma once

#include "platform/WindowMessage.h"

// Each value is an offset above platform::WM_USER, the first number left for the program's own
// messages, so none clashes with the platform's.
constexpr int WM_POSTALARMAUDIO = platform::WM_USER + 0x02;
constexpr int WM_POSTRECORDIMAGE = platform::WM_USER + 0x03;
constexpr int WM_POSTRECONNECT = platform::WM_USER + 0x04;
constexpr int WM_POSTSHOWMESSAGE = platform::WM_USER + 0x06;
constexpr int WM_POSTHOTPOINT = platform::WM_USER + 0x0A;
constexpr int WM_POSTPTZRESET = platform::WM_USER + 0x0B;
constexpr int WM_POSTLIFETIMEUP = platform::WM_USER + 0x0C;
constexpr int WM_POSTDEVICETIME = platform::WM_USER + 0x13;
constexpr int WM_POSTNBKPLAY = platform::WM_USER + 0x14;
constexpr int WM_POSTLOGINSTATUS = platform::WM_USER + 0x1B;
constexpr int WM_POSTCAMERASTATE = platform::WM_USER + 0x20;
constexpr int WM_POSTLOGINRESULT = platform::WM_USER + 0x2B;

// lParam codes of WM_POSTLOGINSTATUS.
enum LoginStatusCode : int {
    // A zero lParam therefore reads as elapsed.
    LOGINSTATUS_ELAPSED = 0,
    LOGINSTATUS_START = 1,
    LOGINSTATUS_FAILED = 3,
    LOGINSTATUS_LOGGED_IN = 5,
    LOGINSTATUS_RETRY = 6,
    // Posters and receivers compare lParam against these fixed numbers, so renumbering one changes
    // what every existing post means.
    LOGINSTATUS_TOO_MANY_USERS = 7,
};
