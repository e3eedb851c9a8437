// Temporary: the shared helpers the session core calls, until the helpers
// are on this branch (then this file includes them and goes).
#pragma once

#if __has_include("core/Helpers.h")
#include "core/Helpers.h"
#else
#include <string>

#include "core/App_Struct.h"

// A missing app object reads as an empty product id, so each family test is then false.
inline BOOL IsModelK87RFamily() {
    std::string p = g_lpApp ? g_lpApp->str_ProductID.Get() : std::string();
    return p == "K87R" || p == "K85R" || p == "K83R";
}
inline BOOL IsModelK32R() {
    return g_lpApp && g_lpApp->str_ProductID == "K32R";
}
inline BOOL IsModelK40T() {
    return g_lpApp && g_lpApp->str_ProductID == "K40T";
}
inline BOOL IsModelK77SFamily() {
    std::string p = g_lpApp ? g_lpApp->str_ProductID.Get() : std::string();
    return p == "K77S" || p == "K75S" || p == "K73S";
}
// Only four-character strings compare, and any other length gives -1. The first differing
// character decides: 1 when a's is lower, 2 when higher, 0 when all match. For example, "0102"
// against "0110" gives 1.
inline int CompareVersion(const std::string& a, const std::string& b) {
    if (a.size() != 4 || b.size() != 4)
        return -1;
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? 1 : 2;
    return 0;
}
// Returns 2 when every character is a digit or dot (an empty string too), otherwise 1.
inline int GetAddressType(const std::string& s) {
    for (char c : s)
        if (!(c == '.' || (c >= '0' && c <= '9')))
            return 1;
    return 2;
}
// Needs exactly twelve hex digits of either case, read in pairs with the high nibble first, so
// "0A1b…" gives 0x0A, 0x1B. A bad digit fails after earlier bytes are already written.
inline BOOL MACStringToBytes(const std::string& s, BYTE* out) {
    if (!out || s.size() != 12)
        return FALSE;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (int i = 0; i < 6; ++i) {
        int h = hex(s[2 * i]), l = hex(s[2 * i + 1]);
        if (h < 0 || l < 0)
            return FALSE;
        out[i] = BYTE(h * 16 + l);
    }
    return TRUE;
}
#endif
