// The buttons of the camera zoom strip.
#pragma once

#include "mainwnd/remote/CCameraZoomToolbarDialog.h"

#include <array>

// Lists eight button entries, ids 8600 to 8607, each with four numbers, four image names and a
// final flag value. The third number grows by 34 per entry, from 10 to 248. The first six repeat
// their up and down names with 0x10; the last two end their names with nullptr and use 0x02.
inline constexpr std::array<CmosButton_Struct, 8> g_CmosButtonTable = {{
    {8600, 6, 10, 30, 30, {"FullFrame_UP", "FullFrame_UP", "FullFrame_DOWN", "FullFrame_DOWN"}, 0x10},
    {8601, 6, 44, 30, 30, {"QFrame_LT_UP", "QFrame_LT_UP", "QFrame_LT_DOWN", "QFrame_LT_DOWN"}, 0x10},
    {8602, 6, 78, 30, 30, {"QFrame_RT_UP", "QFrame_RT_UP", "QFrame_RT_DOWN", "QFrame_RT_DOWN"}, 0x10},
    {8603, 6, 112, 30, 30, {"QFrame_LB_UP", "QFrame_LB_UP", "QFrame_LB_DOWN", "QFrame_LB_DOWN"}, 0x10},
    {8604, 6, 146, 30, 30, {"QFrame_RB_UP", "QFrame_RB_UP", "QFrame_RB_DOWN", "QFrame_RB_DOWN"}, 0x10},
    {8605, 6, 180, 30, 30, {"QFrame_CN_UP", "QFrame_CN_UP", "QFrame_CN_DOWN", "QFrame_CN_DOWN"}, 0x10},
    {8606, 6, 214, 30, 30, {"CMOS_HR_UP", "CMOS_HR_DOWN", "CMOS_HR_DOWN", nullptr}, 0x02},
    {8607, 6, 248, 30, 30, {"CMOS_VR_UP", "CMOS_VR_DOWN", "CMOS_VR_DOWN", nullptr}, 0x02},
}};
