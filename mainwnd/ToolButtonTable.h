// The toolbar rows: connect, resolution, quality, image adjust, snapshot,
// record and system settings, filtered by model bit and user level.
#pragma once

#include <cstdint>

#include "widgets/WinRect.h"

// A row shows its button only where its model bit and user-level bit are both set; for example
// byLevelMask 0x0B (binary 1011) admits user levels 0, 1 and 3 but not 2.
struct ToolButton_Struct {
    // In every row, layout classes 0 and 2 use kVga and classes 1 and 3 use kQvga.
    WinRect rc[4];       // by layout class
    uint16_t wModelMask; // 1 DVR family single channel, 2 server/camera/DVR multi-channel, 4 small servers
    uint16_t wCommandID; // tool-tip text id
    const char* lpszBitmap[6];    // the image set (names 0..5)
    // In every row its non-null names fill the same slots as lpszBitmap, from three names for
    // image adjust up to six for quality.
    const char* lpszBitmapNot[6]; // the "not allowed" set (names 24..29)
    uint8_t byKind;               // CVtxButton style
    uint8_t byLevelMask;          // bit n: allowed for user-level row n
    // Equal to wCommandID in every row.
    uint16_t wCommandID2;         // control and command id
    int iIndex;                   // row number
    // Always 1 << iIndex, so rows 0 to 6 take the bits 0x01 to 0x40.
    uint32_t dwGroupMask;         // one bit per row
};

namespace tool_data {
// Both rectangles are 26 x 26 pixels (714 - 688 = 26, 60 - 34 = 26); the QVGA one lies further
// left, at x 336.
constexpr WinRect kVga{688, 34, 714, 60};
constexpr WinRect kQvga{336, 35, 362, 61};
} // namespace tool_data

// The table holds exactly this many rows, with iIndex running 0 to 6 in array order.
inline constexpr int kToolButtonRows = 7;

// Only image adjust (2 | 4) is hidden from model bit 1. Connect admits all four user levels
// (0x0F), resolution, quality and image adjust levels 0 and 1, snapshot and record levels 0, 1 and
// 3, and system settings level 0 only.
inline constexpr ToolButton_Struct g_ToolButtonTable[kToolButtonRows] = {
    {{tool_data::kVga, tool_data::kQvga, tool_data::kVga, tool_data::kQvga},
     1 | 2 | 4,
     1002,
     {"BMP\\link.bmp", "BMP\\link_over.bmp", "BMP\\link_off.bmp", "BMP\\link_off_over.bmp", nullptr, nullptr},
     {"BMP\\link_n.bmp", "BMP\\link_n.bmp", "BMP\\link_off_n.bmp", "BMP\\link_off_n.bmp", nullptr, nullptr},
     0x40,
     0x0F,
     1002,
     0,
     0x01},
    {{tool_data::kVga, tool_data::kQvga, tool_data::kVga, tool_data::kQvga},
     1 | 2 | 4,
     1007,
     {"BMP\\qvga.bmp", "BMP\\qvga_over.bmp", "BMP\\vga.bmp", "BMP\\vga_over.bmp", nullptr, nullptr},
     {"BMP\\qvga_n.bmp", "BMP\\qvga_n.bmp", "BMP\\vga_n.bmp", "BMP\\vga_n.bmp", nullptr, nullptr},
     0x10,
     0x03,
     1007,
     1,
     0x02},
    {{tool_data::kVga, tool_data::kQvga, tool_data::kVga, tool_data::kQvga},
     1 | 2 | 4,
     1008,
     {"BMP\\high.bmp", "BMP\\mid_over.bmp", "BMP\\mid.bmp", "BMP\\low_over.bmp", "BMP\\low.bmp",
      "BMP\\high_over.bmp"},
     {"BMP\\high_n.bmp", "BMP\\high_n.bmp", "BMP\\mid_n.bmp", "BMP\\mid_n.bmp", "BMP\\low_n.bmp",
      "BMP\\low_n.bmp"},
     0x10,
     0x03,
     1008,
     2,
     0x04},
    {{tool_data::kVga, tool_data::kQvga, tool_data::kVga, tool_data::kQvga},
     2 | 4,
     999,
     {"BMP\\Image_Quality.bmp", "BMP\\Image_Quality_over.bmp", "BMP\\Image_Quality_over.bmp", nullptr,
      nullptr, nullptr},
     {"BMP\\Image_Quality_n.bmp", "BMP\\Image_Quality_n.bmp", "BMP\\Image_Quality_n.bmp", nullptr, nullptr,
      nullptr},
     0x01,
     0x03,
     999,
     3,
     0x08},
    {{tool_data::kVga, tool_data::kQvga, tool_data::kVga, tool_data::kQvga},
     1 | 2 | 4,
     1004,
     {"BMP\\snapshoot.bmp", "BMP\\snapshoot_over.bmp", "BMP\\snapshoot_down.bmp", nullptr, nullptr, nullptr},
     {"BMP\\snapshoot_n.bmp", "BMP\\snapshoot_n.bmp", "BMP\\snapshoot_n.bmp", nullptr, nullptr, nullptr},
     0x20,
     0x0B,
     1004,
     4,
     0x10},
    {{tool_data::kVga, tool_data::kQvga, tool_data::kVga, tool_data::kQvga},
     1 | 2 | 4,
     1005,
     {"BMP\\Record_Button.bmp", "BMP\\Record_Button_over.bmp", "BMP\\Recording_Button.bmp",
      "BMP\\Recording_Button_over.bmp", nullptr, nullptr},
     {"BMP\\Record_Button_n.bmp", "BMP\\Record_Button_n.bmp", "BMP\\Record_Button_n.bmp",
      "BMP\\Record_Button_n.bmp", nullptr, nullptr},
     0x40,
     0x0B,
     1005,
     5,
     0x20},
    {{tool_data::kVga, tool_data::kQvga, tool_data::kVga, tool_data::kQvga},
     1 | 2 | 4,
     1006,
     {"BMP\\system_setting.bmp", "BMP\\system_setting_over.bmp", "BMP\\system_setting_over.bmp", nullptr,
      nullptr, nullptr},
     {"BMP\\system_setting_n.bmp", "BMP\\system_setting_n.bmp", "BMP\\system_setting_n.bmp", nullptr, nullptr,
      nullptr},
     0x01,
     0x01,
     1006,
     6,
     0x40},
};
