// The login window's skin: its seven buttons, four label images, frame
// pieces and version digits, with their places in window pixels.
#pragma once

#include "login/LoginMessages.h"

#include <cstdint>
#include <string_view>

struct LOGIN_BUTTON_ITEM {
    int32_t left, top, right, bottom;
    uint16_t wCommandID;
    uint16_t wToolTipID;
    const char* lpszImage[4]; // normal, hover, pressed (and the normal again)
    uint32_t dwFlag;          // 0: the three images above
};

struct LOGIN_LABEL_ITEM {
    int16_t left, top, right, bottom;
    uint16_t wControlID;
    uint16_t wToolTipID;
    const char* lpszImage;
};

// clang-format off
constexpr LOGIN_BUTTON_ITEM g_LoginButtonTable[7] = {
    {30, 50, 64, 84, 8440, 8440, {"BMP/LOGIN/address.bmp", "BMP/LOGIN/address_over.bmp", "BMP/LOGIN/address_down.bmp", "BMP/LOGIN/address.bmp"}, 0},
    {80, 50, 114, 84, 8441, 8441, {"BMP/LOGIN/search.bmp", "BMP/LOGIN/search_over.bmp", "BMP/LOGIN/search_down.bmp", "BMP/LOGIN/search.bmp"}, 0},
    {130, 50, 164, 84, 8442, 8442, {"BMP/LOGIN/player.bmp", "BMP/LOGIN/player_over.bmp", "BMP/LOGIN/player_down.bmp", "BMP/LOGIN/player.bmp"}, 0},
    {230, 50, 264, 84, 8527, 8527, {"BMP/LOGIN/download.BMP", "BMP/LOGIN/download_over.bmp", "BMP/LOGIN/download_down.bmp", "BMP/LOGIN/download.BMP"}, 0},
    {180, 50, 214, 84, 8443, 8443, {"BMP/LOGIN/copy.bmp", "BMP/LOGIN/copy_over.bmp", "BMP/LOGIN/copy_down.bmp", "BMP/LOGIN/copy.bmp"}, 0},
    {50, 275, 82, 307, 8444, 8444, {"BMP/LOGIN/enter.bmp", "BMP/LOGIN/enter_over.bmp", "BMP/LOGIN/enter_down.bmp", "BMP/LOGIN/enter.bmp"}, 0},
    {215, 275, 247, 307, 8445, 8445, {"BMP/LOGIN/cancel.bmp", "BMP/LOGIN/cancel_over.bmp", "BMP/LOGIN/cancel_down.bmp", "BMP/LOGIN/cancel.bmp"}, 0},
};

constexpr LOGIN_LABEL_ITEM g_LoginLabelTable[4] = {
    {30, 100, 58, 128, 8528, 8528, "BMP/LOGIN/name.BMP"},
    {30, 136, 58, 164, 8529, 8529, "BMP/LOGIN/password.BMP"},
    {30, 172, 58, 200, 8530, 8530, "BMP/LOGIN/ip.BMP"},
    {30, 208, 58, 236, 8531, 8531, "BMP/LOGIN/port.BMP"},
};

// The frame images and the progress block, in the order of m_hBackground;
// each is "BMP/LOGIN/" + name + ".bmp".
enum LoginBackground {
    BG_SPACER, BG_LEFT_TOP, BG_RIGHT_TOP, BG_TOP_MIDDLE1, BG_TOP_MIDDLE2, BG_LEFT_MIDDLE,
    BG_RIGHT_MIDDLE, BG_LEFT_DOWN, BG_RIGHT_DOWN, BG_DOWN_MIDDLE, BG_RUNNING, BG_COUNT
};
constexpr const char* g_LoginBackgroundNames[BG_COUNT] = {
    "spacer", "left_top", "right_top", "top_middle1", "top_middle2", "left_middle",
    "right_middle", "left_down", "right_down", "down_middle", "running"};

// Where each frame piece is stretched: left, top, right, bottom (the
// progress block has no fixed place).
struct LoginRect {
    int16_t left, top, right, bottom;
};
constexpr LoginRect g_LoginBackgroundRects[BG_COUNT] = {
    {0, 0, 304, 341}, {0, 0, 21, 34}, {278, 0, 304, 34}, {21, 0, 278, 12}, {21, 12, 278, 34},
    {0, 34, 21, 319}, {278, 34, 304, 319}, {0, 319, 25, 341}, {280, 319, 304, 341}, {25, 319, 280, 341},
    {0, 0, 0, 0}};

// The version digits "login_0" to "login_9", then "login_point".
constexpr int LOGIN_DIGIT_COUNT = 11;
constexpr const char* g_LoginDigitNames[LOGIN_DIGIT_COUNT] = {
    "login_0", "login_1", "login_2", "login_3", "login_4", "login_5",
    "login_6", "login_7", "login_8", "login_9", "login_point"};
// clang-format on

constexpr int LOGIN_WINDOW_WIDTH = 304;
constexpr int LOGIN_WINDOW_HEIGHT = 341;
constexpr int LOGIN_CORNER = 15;

// Version text: glyph i at (182 + 10 i, 13), 10 x 20, at most 10 glyphs.
constexpr int LOGIN_VERSION_X = 182;
constexpr int LOGIN_VERSION_Y = 13;
constexpr int LOGIN_GLYPH_WIDTH = 10;
constexpr int LOGIN_GLYPH_HEIGHT = 20;
constexpr int LOGIN_VERSION_MAX_GLYPHS = 10;

// Progress bar and failure text.
constexpr int LOGIN_BAR_X = 74;
constexpr int LOGIN_BAR_Y = 245;
constexpr int LOGIN_BAR_STEPS = 18; // positions 0 to 17

// The glyph of a version character: its digit, or the point for any other.
constexpr int LoginGlyphIndex(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 10;
}

// The models the login window logs in to, compared exactly in this order.
constexpr const char* g_LoginModelTable[8] = {"K87R", "K32R", "K85R", "K83R", "K77S", "K75S", "K73S", "K40T"};
inline bool IsLoginSupportedModel(std::string_view productId) {
    for (const char* model : g_LoginModelTable)
        if (productId == model)
            return true;
    return false;
}
