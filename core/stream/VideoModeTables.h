// The video-mode tables: layout and resolution index at connect, the
// resolution index of a received picture size, and the layout and skin of
// an index, per model family.
#pragma once

#include "platform/WinTypes.h"

#include <optional>
#include <string>

enum class VideoFamily { Other, K32R_K77S, K40T, K87R };

enum class SkinSwitch { None, NVga, NQvga, PVga, PQvga };

// K32R or the K77S family, K40T, the K87R family, or none of these.
VideoFamily VideoFamilyOf(const std::string& productId);

struct LayoutChoice {
    WORD layout;
    BYTE index;
};

struct InitModeRow {
    VideoFamily family;
    int videoMode;  // -1: not consulted
    int resolution; // 0, 1, 2 ("Image Resolution"); 0 also stands for other values
    WORD layout;
    BYTE index;
};

inline constexpr InitModeRow kInitModeRows[] = {
    {VideoFamily::K32R_K77S, 0, 0, 6, 0}, {VideoFamily::K32R_K77S, 0, 1, 7, 1},
    {VideoFamily::K32R_K77S, 0, 2, 7, 4}, {VideoFamily::K32R_K77S, 1, 0, 8, 2},
    {VideoFamily::K32R_K77S, 1, 1, 9, 3}, {VideoFamily::K32R_K77S, 1, 2, 9, 5},
    {VideoFamily::K40T, -1, 0, 12, 0},    {VideoFamily::K40T, -1, 1, 13, 1},
    {VideoFamily::K40T, -1, 2, 13, 4},    {VideoFamily::K87R, 0, 0, 0, 0},
    {VideoFamily::K87R, 0, 1, 1, 1},      {VideoFamily::K87R, 0, 2, 1, 4},
    {VideoFamily::K87R, 1, 0, 2, 2},      {VideoFamily::K87R, 1, 1, 3, 3},
    {VideoFamily::K87R, 1, 2, 3, 5},
};

struct FrameSizeRow {
    VideoFamily family;
    WORD width;
    int height; // -1: any other height
    BYTE index;
};

// Looked up in order: an exact height row comes before the "any other" row.
inline constexpr FrameSizeRow kFrameSizeRows[] = {
    {VideoFamily::K32R_K77S, 352, 240, 1}, {VideoFamily::K32R_K77S, 352, -1, 3},
    {VideoFamily::K32R_K77S, 704, 240, 0}, {VideoFamily::K32R_K77S, 704, -1, 2},
    {VideoFamily::K40T, 320, 240, 1},      {VideoFamily::K40T, 640, 480, 0},
    {VideoFamily::K40T, 160, 120, 4},      {VideoFamily::K87R, 320, 228, 1},
    {VideoFamily::K87R, 320, -1, 3},       {VideoFamily::K87R, 640, 228, 0},
    {VideoFamily::K87R, 640, -1, 2},
};

std::optional<LayoutChoice> InitialLayout(VideoFamily family, BYTE connectVideoMode, int imageResolution);
std::optional<BYTE> ResolutionIndexOf(VideoFamily family, WORD width, WORD height);
std::optional<WORD> LayoutOfIndex(VideoFamily family, BYTE index);
SkinSwitch SkinOfIndex(VideoFamily family, BYTE index);
