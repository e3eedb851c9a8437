// What `WM_POSTLOGINSTATUS` asks of the main window, by its code (lParam).
#pragma once

#include <cstdint>
#include <string>

struct LoginStatusAction {
    enum Kind { None, StatusText, ConnectButtonImage, InvalidateStatus } kind = None;
    std::string text;   // StatusText
    int imageState = 0; // ConnectButtonImage
};

// Code 0 shows the elapsed time of wParam seconds as "ESCAPED TIME:  mm:ss"
// (each part modulo 100, two digits); 1, 2, 3 and 7 show the login texts; 5
// and 6 give the connect button image 0 or 1; 8 repaints the status line.
LoginStatusAction LoginStatusActionOf(intptr_t code, uintptr_t wParam);
