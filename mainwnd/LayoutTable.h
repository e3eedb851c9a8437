// The 18 layout rows. Wide rows are 722 pixels, narrow rows 370.
#pragma once

#include "mainwnd/LayoutGeometry.h"

namespace layout_data {

// Builds a 722-pixel row. Only the window shapes, picture rectangle, panel-button heights and
// status line change from row to row; the power, panel, title, clock and indicator places are
// fixed. The background takes the folded window rectangle.
constexpr LayoutGeometry_Struct Wide(LayoutRect16 window, LayoutRect16 panel, LayoutRect16 video,
                                     uint16_t upY, uint16_t downY, LayoutRect16 status = {6, 63, 714, 83}) {
    LayoutGeometry_Struct r{};
    r.rcWindow = window;
    r.rcWindowPanel = panel;
    r.rcBackground = window;
    r.rcVideo = video;
    r.rcStatus = status;
    // The panel buttons' midpoint, 345 + 32/2 = 361, is half of the 722-pixel width.
    r.wPowerWidth = 26, r.wPowerHeight = 26, r.wPowerRight = 584, r.wPowerTop = 34;
    r.wPanelUpX = 345, r.wPanelUpY = upY, r.wPanelUpWidth = 32, r.wPanelUpHeight = 32;
    r.wPanelDownX = 345, r.wPanelDownY = downY, r.wPanelDownWidth = 32, r.wPanelDownHeight = 32;
    r.wTitleX = 663, r.wTitleY = 8, r.wTitleWidth = 13, r.wTitleHeight = 13, r.wTitleGap = 4;
    r.wClockX = 542, r.wClockY = 7;
    r.rcIndicator = {685, 65, 698, 81};
    return r;
}

// Builds the same fixed places as Wide, moved for the 370-pixel width. The power button sits one
// pixel lower here, at top 35.
constexpr LayoutGeometry_Struct Narrow(LayoutRect16 window, LayoutRect16 panel, LayoutRect16 video,
                                       uint16_t upY, uint16_t downY, LayoutRect16 status = {6, 63, 362, 83}) {
    LayoutGeometry_Struct r{};
    r.rcWindow = window;
    r.rcWindowPanel = panel;
    r.rcBackground = window;
    r.rcVideo = video;
    r.rcStatus = status;
    r.wPowerWidth = 26, r.wPowerHeight = 26, r.wPowerRight = 232, r.wPowerTop = 35;
    r.wPanelUpX = 166, r.wPanelUpY = upY, r.wPanelUpWidth = 32, r.wPanelUpHeight = 32;
    r.wPanelDownX = 166, r.wPanelDownY = downY, r.wPanelDownWidth = 32, r.wPanelDownHeight = 32;
    r.wTitleX = 311, r.wTitleY = 8, r.wTitleWidth = 13, r.wTitleHeight = 13, r.wTitleGap = 4;
    r.wClockX = 190, r.wClockY = 7;
    r.rcIndicator = {333, 65, 346, 81};
    return r;
}

// Window shapes of the four row kinds: NTSC large and small, PAL large and small.
constexpr LayoutRect16 kWinNL{0, 0, 722, 608}, kPanelNL{0, 0, 722, 680};
// In each pair, the second rectangle is taller by the unfolded key panel. For example, the NTSC
// small window grows from 366 to 461, which is 95 pixels.
constexpr LayoutRect16 kWinNS{0, 0, 370, 366}, kPanelNS{0, 0, 370, 461};
constexpr LayoutRect16 kWinPL{0, 0, 722, 705}, kPanelPL{0, 0, 722, 776};
constexpr LayoutRect16 kWinPS{0, 0, 370, 414}, kPanelPS{0, 0, 370, 509};

} // namespace layout_data

// Rows come in three groups of six, so layoutIndex % 6 picks the skin; for example, row 8 is slot
// 2, P_VGA. In all four window kinds, the unfold button's upY sits 37 pixels above the folded
// window's bottom: 608-571, 366-329, 705-668 and 414-377. For the NTSC rows, downY minus upY
// equals the panel's added height (643-571 and 680-608 are both 72). Rows 13 to 15 pass their own
// status rectangles.
inline constexpr LayoutGeometry_Struct g_LayoutGeometry[kLayoutRowCount] = {
    // 0: DVR family, NTSC, large
    layout_data::Wide(layout_data::kWinNL, layout_data::kPanelNL, {42, 96, 682, 552}, 571, 643),
    // 1: DVR family, NTSC, small
    layout_data::Narrow(layout_data::kWinNS, layout_data::kPanelNS, {24, 90, 344, 318}, 329, 424),
    // 2: DVR family, PAL, large
    layout_data::Wide(layout_data::kWinPL, layout_data::kPanelPL, {42, 96, 682, 648}, 668, 740),
    // 3: DVR family, PAL, small
    layout_data::Narrow(layout_data::kWinPS, layout_data::kPanelPS, {24, 90, 344, 366}, 377, 472),
    // 4, 5: never current
    layout_data::Narrow(layout_data::kWinNS, layout_data::kPanelNS, {96, 148, 272, 260}, 329, 424),
    layout_data::Narrow(layout_data::kWinPS, layout_data::kPanelPS, {96, 132, 272, 276}, 377, 472),
    // 6: servers, NTSC, large
    layout_data::Wide(layout_data::kWinNL, layout_data::kPanelNL, {8, 86, 712, 566}, 571, 643),
    // 7: servers, NTSC, small
    layout_data::Narrow(layout_data::kWinNS, layout_data::kPanelNS, {8, 84, 360, 324}, 329, 424),
    // 8: servers, PAL, large
    layout_data::Wide(layout_data::kWinPL, layout_data::kPanelPL, {10, 86, 714, 660}, 668, 740),
    // 9: servers, PAL, small
    layout_data::Narrow(layout_data::kWinPS, layout_data::kPanelPS, {8, 86, 360, 372}, 377, 472),
    // 10, 11: never current
    layout_data::Narrow(layout_data::kWinNS, layout_data::kPanelNS, {96, 148, 272, 260}, 329, 424),
    layout_data::Narrow(layout_data::kWinPS, layout_data::kPanelPS, {96, 132, 272, 276}, 377, 472),
    // 12: camera, large
    layout_data::Wide(layout_data::kWinNL, layout_data::kPanelNL, {40, 86, 680, 566}, 571, 643),
    // 13: camera, small
    layout_data::Narrow(layout_data::kWinNS, layout_data::kPanelNS, {24, 84, 344, 324}, 329, 424,
                        {14, 63, 362, 83}),
    // 14, 15, 16, 17: never current
    layout_data::Wide(layout_data::kWinPL, layout_data::kPanelPL, {42, 86, 682, 660}, 668, 740,
                      {38, 63, 682, 83}),
    layout_data::Narrow(layout_data::kWinPS, layout_data::kPanelPS, {24, 86, 344, 372}, 377, 472,
                        {22, 63, 346, 83}),
    layout_data::Narrow(layout_data::kWinNS, layout_data::kPanelNS, {104, 148, 264, 260}, 329, 424),
    layout_data::Narrow(layout_data::kWinPS, layout_data::kPanelPS, {104, 132, 264, 276}, 377, 472),
};
