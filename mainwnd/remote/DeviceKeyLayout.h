// The key-layout table of the key panel: for each of the 26 device types the
// 68 key slots with their rectangles per layout class, flags, tooltip and
// command ids, images and button style.
#pragma once

#include "mainwnd/remote/DeviceTypeNames.h"
#include "platform/WinTypes.h"

#include <array>
#include <string_view>

struct KeyRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    constexpr bool operator==(const KeyRect&) const = default;
};

// Layout classes: the window layout index modulo 6.
enum KeyLayoutClass : int { N_VGA = 0, N_QVGA = 1, P_VGA = 2, P_QVGA = 3 };

// Flag bits of KeyButton_Struct::wFlags.
enum : WORD {
    KEY_ENABLED = 0x1,
    KEY_PRESENT = 0x2,
    KEY_RELOAD = 0x4,
    KEY_SUPERVISOR = 0x20,
    KEY_HIGH_USER = 0x40,
    KEY_TIP_FIRST = 0x80,
    KEY_TIP_SECOND = 0x100,
    KEY_NO_PELCO = 0x200,
};

// Button styles of the skinned button.
inline constexpr BYTE kKeyKindPlain = 2;
inline constexpr BYTE kKeyKindTwoState = 0x40;

struct KeyButton_Struct {
    KeyRect rcLayout[4];
    WORD wFlags = 0;
    WORD wCommandID = 0; // string id of the tooltip
    std::array<std::string_view, 12> lpszBitmap{};
    BYTE byKind = 0;
    WORD wCommandID2 = 0; // control id; its click sends this command
    int iSlot = 0;
    int iReserved = 0;
};

struct DeviceKeyLayout_Struct {
    std::array<KeyButton_Struct, 68> key{};
    std::string_view lpszName;
    int iFlags = 0;
    int iType = 0;
    // The bound device record is kept beside the table: GetDeviceTypeRecord (CtrlFile.h).
};

extern const std::array<DeviceKeyLayout_Struct, kDeviceTypeCount> g_DeviceKeyLayout;

// The layout class of a window layout index (index modulo 6; 4 and 5 are the QVGA classes).
constexpr int KeyLayoutClassOf(int layoutIndex) {
    int c = layoutIndex % 6;
    return c == 4 ? N_QVGA : c == 5 ? P_QVGA : c;
}
