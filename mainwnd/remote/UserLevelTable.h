// The four user-level rows of the main window, selected by b_UserLevelIndex.
#pragma once

#include <cstdint>

struct UserLevel_Struct {
    uint8_t byLevel;     // the row number
    uint8_t byValue1;    // the level's weight (key-command variable 1)
    uint8_t byUserLevel; // the device's USERLEVEL value
    uint32_t dwNameID;   // string id of the level's name
    uint32_t dwCount;    // 8: entries 0-5 toolbar, 6-7 panel buttons
    uint32_t dwControlID[9];
    uint32_t dwEnabled[9]; // 1 = allowed; entry 8 is the power button
};

inline constexpr uint32_t kUserLevelControls[9] = {1002, 1007, 1008, 1004, 1005, 1006, 8192, 8193, 8311};

inline constexpr UserLevel_Struct g_UserLevelTable[4] = {
    {0, 60, 30, 3011, 8, {1002, 1007, 1008, 1004, 1005, 1006, 8192, 8193, 8311}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {1, 40, 20, 8332, 8, {1002, 1007, 1008, 1004, 1005, 1006, 8192, 8193, 8311}, {1, 1, 1, 1, 1, 0, 1, 1, 0}},
    {2, 4, 0, 3013, 8, {1002, 1007, 1008, 1004, 1005, 1006, 8192, 8193, 8311}, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, 20, 10, 3012, 8, {1002, 1007, 1008, 1004, 1005, 1006, 8192, 8193, 8311}, {1, 0, 0, 1, 1, 0, 1, 1, 0}},
};

// b_UserLevelIndex of a device USERLEVEL: 30 -> 0, 20 -> 1, 0 -> 2, anything else -> 3.
constexpr uint8_t UserLevelIndexOf(int userLevel) {
    return userLevel == 30 ? 0 : userLevel == 20 ? 1 : userLevel == 0 ? 2 : 3;
}

inline const UserLevel_Struct& UserLevelRow(unsigned index) {
    return g_UserLevelTable[index < 4 ? index : 3];
}
