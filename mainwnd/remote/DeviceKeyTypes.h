// The key sets of the 26 device types: which key slots each type has and the
// further flag bits of its keys, written as slot lists ("0-15, 18-20, 25").
#pragma once

#include <array>
#include <string_view>

struct DeviceKeyType_Struct {
    int iFlags;                  // bit 1: the type has no key panel
    std::string_view present;    // slots the type has (flags 0x1 | 0x2)
    std::string_view reload4;    // 0x4: images loaded again at every skin change
    std::string_view level20;    // 0x20: shown only to a supervisor (USERLEVEL 30)
    std::string_view weight40;   // 0x40: shown only for a level weight of 30 or more
    std::string_view first80;    // 0x80: tooltip from the first half of its "$" text
    std::string_view second100;  // 0x100: tooltip from the second half
    std::string_view noPelco200; // 0x200: sent without the PELCO parameters
};

inline constexpr std::array<DeviceKeyType_Struct, 26> kDeviceKeyTypes = {{
    {3, "", "", "", "", "", "", ""},
    {1, "45-59", "45-58", "", "", "", "59", ""},
    {1, "0-3, 34, 35, 42, 44-59", "42, 44-58", "", "", "", "59", ""},
    {1, "0-3, 22, 34, 35, 44-59", "44-58", "", "", "", "59", ""},
    {1, "0-3, 18, 21, 42, 44-59", "42, 44-58", "", "", "", "59", ""},
    {1, "0-8, 18, 19, 21, 42-44, 46-59", "42-44, 46-58", "", "", "", "59", ""},
    {1, "0-15, 18-21, 42-44, 46-59", "42-44, 46-58", "", "", "", "59", ""},
    {1, "0-3, 24, 28, 44-59", "44-58", "", "", "", "59", ""},
    {1, "0-15, 24, 30-33, 46, 54-59, 62, 63", "54-58", "", "", "", "59", ""},
    {1, "0-3, 34, 35, 39, 41, 42, 44, 45, 47, 49-59", "39, 41, 42, 44, 45, 47, 49-58", "", "", "", "59", ""},
    {0, "0-3, 34, 35, 42, 44-59", "42, 44-58", "", "", "", "59", ""},
    {0, "0-15, 24, 30-33, 46, 54-60, 62, 63", "46, 54-58", "", "", "", "59, 60", ""},
    {0, "0-3, 21, 22, 28, 44-59", "44-58", "", "", "", "59", ""},
    {0, "0-8, 18, 19, 21, 42-44, 46-59", "42-44, 46-58", "", "", "", "59", ""},
    {0, "0-15, 18-20, 25, 34, 35, 45-60, 64-66", "25, 45-60, 64-66", "", "", "", "", ""},
    {1, "0-3, 34, 35, 39, 41, 42, 44, 45, 47, 49-61", "39, 41, 42, 44, 45, 47, 49-58", "61", "44", "",
     "59, 60", ""},
    {1, "0-3, 34, 35, 39, 41, 42, 44, 45, 47, 49-60", "39, 41, 42, 44, 45, 47, 49-58", "", "44", "", "59, 60",
     ""},
    {0, "0-15, 24, 30-33, 46, 54-60, 62-64", "46, 54-58, 64", "", "", "", "59, 60", ""},
    {0, "0-15, 24, 30-33, 46, 54-60, 62, 63, 67", "46, 54-58", "", "", "67", "59, 60", "24"},
    {0, "0-15, 18-20, 25, 34, 35, 45-61, 64-66", "25, 45-61, 64-66", "", "", "", "", ""},
    {0, "0-7, 18-20, 25, 34, 35, 45-60, 64-66", "25, 45-60, 64-66", "", "", "", "", ""},
    {0, "0-3, 18, 25, 34, 35, 45-60, 64-66", "25, 45-58, 60, 64-66", "", "", "", "59", ""},
    {0, "0-7, 18-20, 25, 34, 35, 45-61, 64-66", "25, 45-61, 64-66", "", "", "", "", ""},
    {0, "0-3, 18, 25, 34, 35, 45-61, 64-66", "25, 45-58, 60, 61, 64-66", "", "", "", "59", ""},
    {0, "0-15, 18-21, 42-44, 46-59", "42-44, 46-58", "", "", "", "59", ""},
    {0, "0-15, 24, 30-33, 46, 54-59, 62, 63, 67", "46, 54-58", "", "", "67", "59", "24"},
}};

// True when slot is named by a slot list.
constexpr bool SlotListHas(std::string_view list, int slot) {
    size_t i = 0;
    auto number = [&](int& v) {
        while (i < list.size() && (list[i] == ' ' || list[i] == ','))
            ++i;
        if (i >= list.size() || list[i] < '0' || list[i] > '9')
            return false;
        v = 0;
        while (i < list.size() && list[i] >= '0' && list[i] <= '9')
            v = v * 10 + (list[i++] - '0');
        return true;
    };
    int a = 0;
    while (number(a)) {
        int b = a;
        if (i < list.size() && list[i] == '-') {
            ++i;
            if (!number(b))
                return false;
        }
        if (slot >= a && slot <= b)
            return true;
    }
    return false;
}

static_assert(SlotListHas("0-15, 18-20, 25", 19) && SlotListHas("0-15, 18-20, 25", 25));
static_assert(!SlotListHas("0-15, 18-20, 25", 17) && !SlotListHas("", 0));
