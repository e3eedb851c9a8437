// The live stream's frame headers as the device writes them, in the old
// (flag word first) and the new (marker 1 first) format.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

namespace sim {

// Old format flag bits.
inline constexpr uint32_t kOldLength = 0x0001;
inline constexpr uint32_t kOldText = 0x0002;
inline constexpr uint32_t kOldRetr = 0x0004;
inline constexpr uint32_t kOldResolution = 0x0008;
inline constexpr uint32_t kOldExtraByte = 0x0010;
inline constexpr uint32_t kOldTime = 0x0020;
inline constexpr uint32_t kOldChannel = 0x0040;
inline constexpr uint32_t kOldAlarm = 0x0080;
inline constexpr uint32_t kOldMotion = 0x0100;
inline constexpr uint32_t kOldVideoLoss = 0x0200;
inline constexpr uint32_t kOldBackupNotice = 0x0400;
inline constexpr uint32_t kOldCurrentChannel = 0x0800;
inline constexpr uint32_t kOldVideoLossFrame = 0x1000;
inline constexpr uint32_t kOldDateTime = 0x2000;

// New format flag bits.
inline constexpr uint16_t kNewMotion = 0x0002;
inline constexpr uint16_t kNewAlarm = 0x0004;
inline constexpr uint16_t kNewVideoLoss = 0x0008;
inline constexpr uint16_t kNewTime = 0x0020;
inline constexpr uint16_t kNewDateTime = 0x0040;
inline constexpr uint16_t kNewText = 0x0080;
inline constexpr uint16_t kNewExtraByte = 0x0100;
inline constexpr uint16_t kNewExtension = 0x2000;
inline constexpr uint8_t kExtensionMark = 0x32;
// Extension flag bits.
inline constexpr uint16_t kExtResolution = 0x0001;
inline constexpr uint16_t kExtRetr = 0x0002;
inline constexpr uint16_t kExtVideoLossFrame = 0x0004;
inline constexpr uint16_t kExtBackupNotice = 0x0008;
inline constexpr uint16_t kExtCameraState = 0x0010;
inline constexpr uint16_t kExtChannel16 = 0x0020;

// What one frame's header says. Event fields are written only while their
// bits are not zero (a field that goes missing ends the event).
struct FrameFields {
    uint32_t frameLength = 0; // bytes of the picture that follows
    char text[16] = {};
    uint8_t retrState = 0;
    uint8_t resolution = 0; // 0 large (640 or more wide), other values smaller
    uint8_t extraByte = 0;
    uint32_t timeValue = 0; // units of 5 ms
    uint8_t channel = 0;
    uint8_t currentChannel = 0;
    uint16_t alarmBits = 0;
    uint16_t motionBits = 0;
    uint16_t videoLossBits = 0;
    bool backupNotice = false;
    bool videoLossFrame = false;
    uint32_t packedDateTime = 0;
    bool withCameraState = false;
    uint8_t cameraState = 0; // zoom mode in the low four bits, 0x80 horizontal, 0x40 vertical flip
    // New format: false keeps flag 0x2000 but writes none of the extension
    // (no 0x32 byte), as some devices do; resolution, R.E.T.R. and camera state
    // are then not sent.
    bool extensionBytes = true;
};

// Year - 2000 in bits 31..26, month 25..22, day 21..17, hour 16..12, minute 11..6, second 5..0.
uint32_t PackDateTime(const std::tm& t);

std::vector<uint8_t> BuildOldFrameHeader(const FrameFields& f);

// lengthIncludesHeader: the camera model counts the header in the length field.
// The length field is 16 bits: a longer frame is written as 0xFFFF.
std::vector<uint8_t> BuildNewFrameHeader(const FrameFields& f, bool lengthIncludesHeader);

} // namespace sim
