// Messages posted to the login window and to the connect wait box, and the
// control ids of the login window's fields.
#pragma once

#include "platform/WindowMessage.h"

constexpr int WM_POSTLOGINFAILED = 0x40F;  // wParam: failure code, lParam: attempt number
constexpr int WM_POSTLOGINANIMATE = 0x410; // lParam: attempt number
constexpr int WM_POSTLOGINCONNECT = 0x421;
constexpr int WM_POSTLOGINSUCCESS = 0x422; // lParam: attempt number

// Failure codes of WM_POSTLOGINFAILED.
constexpr int LOGIN_FAILED_PROCEDURE = 1;   // "Login procedure failed"
constexpr int LOGIN_FAILED_TOO_MANY = 2;    // "Too many user"
constexpr int LOGIN_FAILED_UNSUPPORTED = 3; // "No support this device"
constexpr int LOGIN_FAILED_REPLY_CUT = 4;   // "Login reply ended early"

// Edit controls of the login window.
constexpr int IDC_LOGIN_USER = 1040;
constexpr int IDC_LOGIN_ADDRESS = 1042;
constexpr int IDC_LOGIN_PASSWORD = 1043;
constexpr int IDC_LOGIN_PORT = 1044;
constexpr int IDC_LOGIN_BITRATE = 1376;

// Command ids of the login window's buttons (the numbers of their tool tips).
constexpr int IDC_LOGIN_ADDRESS_BOOK = 8440;
constexpr int IDC_LOGIN_SEARCH = 8441;
constexpr int IDC_LOGIN_PLAYER = 8442;
constexpr int IDC_LOGIN_COPY = 8443;
constexpr int IDC_LOGIN_CONNECT = 8444;
constexpr int IDC_LOGIN_CANCEL = 8445;
constexpr int IDC_LOGIN_UPGRADE = 8527;
