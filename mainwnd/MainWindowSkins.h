// Skin files the main window loads itself: backgrounds, status bars, title,
// power and panel buttons, and the turbo images of the arrow and zoom keys.
#pragma once

namespace mainwnd_skins {

// By skin 0 N_VGA, 1 N_QVGA, 2 P_VGA, 3 P_QVGA.
inline constexpr const char* kBackground[4] = {"BMP\\N_VGA_BG.bmp", "BMP\\N_QVGA_BG.bmp", "BMP\\P_VGA_BG.bmp",
                                               "BMP\\P_QVGA_BG.bmp"};
inline constexpr const char* kBackgroundEx[4] = {"BMP\\N_VGA_BG_EX.bmp", "BMP\\N_QVGA_BG_EX.bmp",
                                                 "BMP\\P_VGA_BG_EX.bmp", "BMP\\P_QVGA_BG_EX.bmp"};
inline constexpr const char* kVgaStatusBar = "BMP\\VGA_Status_Bar.bmp";
inline constexpr const char* kQvgaStatusBar = "BMP\\StatusBar.bmp";
inline constexpr const char* kOnlineIcon = "BMP\\Online_User_ICON.bmp";
inline constexpr const char* kAlarmIcon = "BMP\\alarm.bmp";

// Title buttons 8200, 8201, 8202: normal and hover.
inline constexpr const char* kTitle[3][2] = {
    {"BMP\\Title_Bar_Hide.bmp", "BMP\\Title_Bar_Hide_a.bmp"},
    {"BMP\\Title_Bar_Fullscreen.bmp", "BMP\\Title_Bar_Fullscreen_a.bmp"},
    {"BMP\\Title_Bar_Close.bmp", "BMP\\Title_Bar_Close_a.bmp"}};
// Power button 8311: flat, hover, pressed.
inline constexpr const char* kPower[3] = {"BMP\\power.bmp", "BMP\\power_over.bmp", "BMP\\power_down.bmp"};

// Unfold, unfold hover, fold, fold hover, by skin.
inline constexpr const char* kPanel[4][4] = {
    {"BMP\\N_VGA_PANELUP.bmp", "BMP\\N_VGA_PANELUP_OVER.bmp", "BMP\\N_VGA_PANELDOWN.bmp",
     "BMP\\N_VGA_PANELDOWN_OVER.bmp"},
    {"BMP\\N_QVGA_PANELUP.bmp", "BMP\\N_QVGA_PANELUP_OVER.bmp", "BMP\\N_QVGA_PANELDOWN.bmp",
     "BMP\\N_QVGA_PANELDOWN_OVER.bmp"},
    {"BMP\\P_VGA_PANELUP.bmp", "BMP\\P_VGA_PANELUP_OVER.bmp", "BMP\\P_VGA_PANELDOWN.bmp",
     "BMP\\P_VGA_PANELDOWN_OVER.bmp"},
    {"BMP\\P_QVGA_PANELUP.bmp", "BMP\\P_QVGA_PANELUP_OVER.bmp", "BMP\\P_QVGA_PANELDOWN.bmp",
     "BMP\\P_QVGA_PANELDOWN_OVER.bmp"},
};

// Turbo images of the arrow keys, by skin and key (54 left, 55 up, 57 down,
// 58 right): flat and selected, focus.
struct TurboFiles {
    int slot;
    const char* flat;
    const char* focus;
};
inline constexpr TurboFiles kArrowTurbo[4][4] = {
    {{54, "BMP\\N_VGA_LEFT_TURBO.bmp", "BMP\\N_VGA_LEFT_TURBO_OVER.bmp"},
     {55, "BMP\\N_VGA_UP_TURBO.bmp", "BMP\\N_VGA_UP_TURBO_OVER.bmp"},
     {57, "BMP\\N_VGA_DOWN_TURBO.bmp", "BMP\\N_VGA_DOWN_TURBO_OVER.bmp"},
     {58, "BMP\\N_VGA_RIGHT_TURBO.bmp", "BMP\\N_VGA_RIGHT_TURBO_OVER.bmp"}},
    {{54, "BMP\\N_QVGA_LEFT_TURBO.bmp", "BMP\\N_QVGA_LEFT_TURBO_OVER.bmp"},
     {55, "BMP\\N_QVGA_UP_TURBO.bmp", "BMP\\N_QVGA_UP_TURBO_OVER.bmp"},
     {57, "BMP\\N_QVGA_DOWN_TURBO.bmp", "BMP\\N_QVGA_DOWN_TURBO_OVER.bmp"},
     {58, "BMP\\N_QVGA_RIGHT_TURBO.bmp", "BMP\\N_QVGA_RIGHT_TURBO_OVER.bmp"}},
    {{54, "BMP\\P_VGA_LEFT_TURBO.bmp", "BMP\\P_VGA_LEFT_TURBO_OVER.bmp"},
     {55, "BMP\\P_VGA_UP_TURBO.bmp", "BMP\\P_VGA_UP_TURBO_OVER.bmp"},
     {57, "BMP\\P_VGA_DOWN_TURBO.bmp", "BMP\\P_VGA_DOWN_TURBO_OVER.bmp"},
     {58, "BMP\\P_VGA_RIGHT_TURBO.bmp", "BMP\\P_VGA_RIGHT_TURBO_OVER.bmp"}},
    {{54, "BMP\\P_QVGA_LEFT_TURBO.bmp", "BMP\\P_QVGA_LEFT_TURBO_OVER.bmp"},
     {55, "BMP\\P_QVGA_UP_TURBO.bmp", "BMP\\P_QVGA_UP_TURBO_OVER.bmp"},
     {57, "BMP\\P_QVGA_DOWN_TURBO.bmp", "BMP\\P_QVGA_DOWN_TURBO_OVER.bmp"},
     {58, "BMP\\P_QVGA_RIGHT_TURBO.bmp", "BMP\\P_QVGA_RIGHT_TURBO_OVER.bmp"}},
};
// Zoom and focus keys 30..33 in every skin.
inline constexpr TurboFiles kZoomTurbo[4] = {
    {30, "BMP\\2Col_zoom_turbo_in.bmp", "BMP\\2Col_zoom_turbo_in_a.bmp"},
    {31, "BMP\\2Col_zoom_turbo_out.bmp", "BMP\\2Col_zoom_turbo_out_a.bmp"},
    {32, "BMP\\2Col_focus_turbo_in.bmp", "BMP\\2Col_focus_turbo_in_a.bmp"},
    {33, "BMP\\2Col_focus_turbo_out.bmp", "BMP\\2Col_focus_turbo_out_a.bmp"},
};

// Skin of a layout index: 0 N_VGA, 1 N_QVGA, 2 P_VGA, 3 P_QVGA (4 and 5 the QVGA skins).
constexpr int SkinOfLayout(unsigned layoutIndex) {
    const unsigned s = layoutIndex % 6;
    return s == 4 ? 1 : s == 5 ? 3 : int(s);
}

} // namespace mainwnd_skins
