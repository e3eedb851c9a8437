// The channel-strip rows of the DVR family (DVR, channels, left, right) and
// the two fixed buttons of the two-channel server.
#pragma once

#include <array>
#include <cstdint>

#include "widgets/WinRect.h"

// One button of the channel strip: its size, kind, tool-tip string id, four image paths, image
// count, command id and row index.
struct ChannelButton_Struct {
    // The DVR button is 40 wide, channel buttons 35 and arrows 9.
    uint16_t wWidth;
    uint16_t wHeight;
    uint16_t wKind; // 1 channel button, 2 left arrow, 4 right arrow
    // Equal to wCommandID in every row built below.
    uint16_t wTooltipID;
    // For the arrows, the disabled image is the _Down picture and both "over" images repeat the
    // enable image.
    const char* lpszEnable;
    const char* lpszEnableOver;
    const char* lpszDisable;
    const char* lpszDisableOver;
    uint16_t wImageCount; // 2
    uint16_t wCommandID;
    // Built rows store their own position in the table here.
    uint16_t wIndex;
};

// A fixed two-channel server button, placed by rectangle instead of by size.
struct ServerChannelButton_Struct {
    WinRect rc[4]; // by layout class (the same in every class)
    uint16_t wTooltipID;
    const char* lpszEnable;
    const char* lpszEnableOver;
    const char* lpszDisable;
    const char* lpszDisableOver;
    uint16_t wImageCount;
    uint16_t wCommandID;
    uint16_t wIndex;
};

namespace channel_data {

// Indexed by channel number: index 0 is the DVR button and 1 to 16 are the channels. Channel(n)
// reads element n of all four arrays, so n must not exceed 16.
inline constexpr const char* kEnable[17] = {
    "BMP\\Channel_dvr_Enable.bmp", "BMP\\Channel_1_Enable.bmp",  "BMP\\Channel_2_Enable.bmp",
    "BMP\\Channel_3_Enable.bmp",   "BMP\\Channel_4_Enable.bmp",  "BMP\\Channel_5_Enable.bmp",
    "BMP\\Channel_6_Enable.bmp",   "BMP\\Channel_7_Enable.bmp",  "BMP\\Channel_8_Enable.bmp",
    "BMP\\Channel_9_Enable.bmp",   "BMP\\Channel_10_Enable.bmp", "BMP\\Channel_11_Enable.bmp",
    "BMP\\Channel_12_Enable.bmp",  "BMP\\Channel_13_Enable.bmp", "BMP\\Channel_14_Enable.bmp",
    "BMP\\Channel_15_Enable.bmp",  "BMP\\Channel_16_Enable.bmp"};
inline constexpr const char* kEnableOver[17] = {
    "BMP\\Channel_dvr_Enable_over.bmp", "BMP\\Channel_1_Enable_over.bmp",  "BMP\\Channel_2_Enable_over.bmp",
    "BMP\\Channel_3_Enable_over.bmp",   "BMP\\Channel_4_Enable_over.bmp",  "BMP\\Channel_5_Enable_over.bmp",
    "BMP\\Channel_6_Enable_over.bmp",   "BMP\\Channel_7_Enable_over.bmp",  "BMP\\Channel_8_Enable_over.bmp",
    "BMP\\Channel_9_Enable_over.bmp",   "BMP\\Channel_10_Enable_over.bmp", "BMP\\Channel_11_Enable_over.bmp",
    "BMP\\Channel_12_Enable_over.bmp",  "BMP\\Channel_13_Enable_over.bmp", "BMP\\Channel_14_Enable_over.bmp",
    "BMP\\Channel_15_Enable_over.bmp",  "BMP\\Channel_16_Enable_over.bmp"};
inline constexpr const char* kDisable[17] = {
    "BMP\\Channel_dvr_Disable.bmp", "BMP\\Channel_1_Disable.bmp",  "BMP\\Channel_2_Disable.bmp",
    "BMP\\Channel_3_Disable.bmp",   "BMP\\Channel_4_Disable.bmp",  "BMP\\Channel_5_Disable.bmp",
    "BMP\\Channel_6_Disable.bmp",   "BMP\\Channel_7_Disable.bmp",  "BMP\\Channel_8_Disable.bmp",
    "BMP\\Channel_9_Disable.bmp",   "BMP\\Channel_10_Disable.bmp", "BMP\\Channel_11_Disable.bmp",
    "BMP\\Channel_12_Disable.bmp",  "BMP\\Channel_13_Disable.bmp", "BMP\\Channel_14_Disable.bmp",
    "BMP\\Channel_15_Disable.bmp",  "BMP\\Channel_16_Disable.bmp"};
inline constexpr const char* kDisableOver[17] = {
    "BMP\\Channel_dvr_Disable_over.bmp", "BMP\\Channel_1_Disable_over.bmp",
    "BMP\\Channel_2_Disable_over.bmp",   "BMP\\Channel_3_Disable_over.bmp",
    "BMP\\Channel_4_Disable_over.bmp",   "BMP\\Channel_5_Disable_over.bmp",
    "BMP\\Channel_6_Disable_over.bmp",   "BMP\\Channel_7_Disable_over.bmp",
    "BMP\\Channel_8_Disable_over.bmp",   "BMP\\Channel_9_Disable_over.bmp",
    "BMP\\Channel_10_Disable_over.bmp",  "BMP\\Channel_11_Disable_over.bmp",
    "BMP\\Channel_12_Disable_over.bmp",  "BMP\\Channel_13_Disable_over.bmp",
    "BMP\\Channel_14_Disable_over.bmp",  "BMP\\Channel_15_Disable_over.bmp",
    "BMP\\Channel_16_Disable_over.bmp"};

// n 0 gives the DVR button. The tool tip and command ids are both 8410 + n, so channel 3 gets
// 8413.
constexpr ChannelButton_Struct Channel(int n, uint16_t row) {
    return {uint16_t(n == 0 ? 40 : 35),
            28,
            1,
            uint16_t(8410 + n),
            kEnable[n],
            kEnableOver[n],
            kDisable[n],
            kDisableOver[n],
            2,
            uint16_t(8410 + n),
            row};
}
constexpr ChannelButton_Struct Left(uint16_t row) {
    return {9,
            16,
            2,
            8427,
            "BMP\\Channel_Left.bmp",
            "BMP\\Channel_Left.bmp",
            "BMP\\Channel_Left_Down.bmp",
            "BMP\\Channel_Left.bmp",
            2,
            8427,
            row};
}
constexpr ChannelButton_Struct Right(uint16_t row) {
    return {9,
            16,
            4,
            8428,
            "BMP\\Channel_Right.bmp",
            "BMP\\Channel_Right.bmp",
            "BMP\\Channel_Right_Down.bmp",
            "BMP\\Channel_Right.bmp",
            2,
            8428,
            row};
}

// Builds Channels + 3 rows: the DVR button, then channels 1 to Channels, then the left and right
// arrows. Rows<4> gives the DVR button and channels 1 to 4 at rows 0 to 4, left at 5 and right at
// 6. Channels may be at most 16.
template <int Channels> constexpr std::array<ChannelButton_Struct, Channels + 3> Rows() {
    std::array<ChannelButton_Struct, Channels + 3> rows{};
    for (int n = 0; n <= Channels; ++n)
        rows[size_t(n)] = Channel(n, uint16_t(n));
    rows[size_t(Channels + 1)] = Left(uint16_t(Channels + 1));
    rows[size_t(Channels + 2)] = Right(uint16_t(Channels + 2));
    return rows;
}

} // namespace channel_data

inline constexpr auto g_ChannelButtonsK87R = channel_data::Rows<16>(); // 19 rows
inline constexpr auto g_ChannelButtonsK85R = channel_data::Rows<8>();  // 11 rows
inline constexpr auto g_ChannelButtonsK83R = channel_data::Rows<4>();  // 7 rows

// Their ids, 8411 and 8412, and their images match channels 1 and 2 of the strip rows.
inline constexpr ServerChannelButton_Struct g_ServerChannelButtons[2] = {
    {{{20, 32, 55, 60}, {20, 32, 55, 60}, {20, 32, 55, 60}, {20, 32, 55, 60}},
     8411,
     "BMP\\Channel_1_Enable.bmp",
     "BMP\\Channel_1_Enable_over.bmp",
     "BMP\\Channel_1_Disable.bmp",
     "BMP\\Channel_1_Disable_over.bmp",
     2,
     8411,
     0},
    {{{55, 32, 90, 60}, {55, 32, 90, 60}, {55, 32, 90, 60}, {55, 32, 90, 60}},
     8412,
     "BMP\\Channel_2_Enable.bmp",
     "BMP\\Channel_2_Enable_over.bmp",
     "BMP\\Channel_2_Disable.bmp",
     "BMP\\Channel_2_Disable_over.bmp",
     2,
     8412,
     1},
};
