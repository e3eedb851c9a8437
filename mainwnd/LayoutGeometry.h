// One row of the main window's layout table: 79 16-bit words. The window's
// size, shape, picture rectangle and button places come from the current row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "widgets/WinRect.h"

struct LayoutRect16 {
    uint16_t left, top, right, bottom;
    constexpr WinRect ToWinRect() const { return {left, top, right, bottom}; }
};

struct LayoutGeometry_Struct {
    LayoutRect16 rcWindow;                                        // words 0-3: window, key panel folded
    LayoutRect16 rcWindowPanel;                                   // words 4-7: window, key panel unfolded
    LayoutRect16 rcBackground;                                    // words 8-11
    LayoutRect16 rcVideo;                                         // words 12-15: picture
    LayoutRect16 rcStatus;                                        // words 16-19: status line
    uint16_t wPowerWidth, wPowerHeight, wPowerRight, wPowerTop;   // 20-23
    uint16_t wPanelUpX, wPanelUpY, wPanelUpWidth, wPanelUpHeight; // 24-27
    uint16_t wPanelDownX, wPanelDownY, wPanelDownWidth, wPanelDownHeight; // 28-31
    uint16_t wTitleX, wTitleY, wTitleWidth, wTitleHeight, wTitleGap;      // 32-36
    uint16_t wUnused37[32];                                               // 37-68
    uint16_t wClockX, wClockY;                                            // 69-70: 120 x 14 clock field
    uint16_t wUnused71[4];                                                // 71-74
    LayoutRect16 rcIndicator;                                             // 75-78: online-user indicator
};
static_assert(sizeof(LayoutGeometry_Struct) == 79 * 2);

constexpr size_t kLayoutRowCount = 18;
constexpr int kLayoutWordCount = 79;

// The row of a layout index (rows past the table give row 0).
const LayoutGeometry_Struct& LayoutRow(unsigned index);
// Word n (0..78) of a row, as other code cites it by number.
uint16_t LayoutWord(const LayoutGeometry_Struct& row, int n);
// Skin slot of a layout index: 0 N_VGA, 1 N_QVGA, 2 P_VGA, 3 P_QVGA (4, 5
// hold copies of the QVGA backgrounds).
constexpr unsigned SkinSlot(unsigned layoutIndex) {
    return layoutIndex % 6;
}
