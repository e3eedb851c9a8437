/*
 * Maps each login-status code to one action for the main window. Codes without a case, such as 4,
 * give a None action with empty text.
 */
#include "mainwnd/LoginStatusAction.h"

#include <cstdio>

namespace {

LoginStatusAction Text(std::string text) {
    LoginStatusAction a;
    a.kind = LoginStatusAction::StatusText;
    a.text = std::move(text);
    return a;
}

} // namespace

LoginStatusAction LoginStatusActionOf(intptr_t code, uintptr_t wParam) {
    switch (code) {
    case 0: {
        char text[48];
        // For example, wParam 3725 shows "62:05". For 6125 the minutes come to 102 and are taken
        // modulo 100, so it shows "02:05".
        std::snprintf(text, sizeof text, "ESCAPED TIME:  %02u:%02u", unsigned((wParam / 60) % 100),
                      unsigned((wParam % 60) % 100));
        return Text(text);
    }
    case 1:
        return Text("Start login");
    case 2:
        return Text("Server is too busy!! Try later !!");
    case 3:
        return Text("Login process is failed,wait a moment !!");
    case 5:
    case 6: {
        LoginStatusAction a;
        a.kind = LoginStatusAction::ConnectButtonImage;
        a.imageState = code == 5 ? 0 : 1;
        return a;
    }
    case 7:
        return Text("System relogin too many user.Wait for 40 sec!!\nApplication will try again.");
    case 8: {
        LoginStatusAction a;
        a.kind = LoginStatusAction::InvalidateStatus;
        return a;
    }
    default:
        return {};
    }
}
