// The video-setting record of the system object: the stream's picture type,
// bit rate and quality as the video setting page chose them (no configuration
// section; nothing sends it to the device).
#pragma once

#include <cstdint>

struct VideoSetting_Struct {
    uint8_t bVideoType = 0; // 0 JPEG, 4 MPEG4
    uint8_t reserved1 = 0;
    uint16_t wBitRate = 0; // bit-rate code
    uint8_t bQuality = 0;  // 1..100
    uint8_t reserved5[11] = {};
};
static_assert(sizeof(VideoSetting_Struct) == 16);
