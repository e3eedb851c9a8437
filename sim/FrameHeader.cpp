/*
 * Writes FrameFields as the two frame header layouts, low byte first throughout. Each builder
 * derives its flag words from which event fields are nonzero. It then writes the fields in a fixed
 * order, where optional fields appear only when their flag is set. The new layout patches its
 * 16-bit length into bytes 2 and 3 after everything else is written, since that length may count
 * the header itself.
 */
#include "sim/FrameHeader.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

void Put8(std::vector<uint8_t>& out, uint8_t v) {
    out.push_back(v);
}

// Low byte first.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// Copies all 16 bytes, trailing zeros included, so the text field is always fixed width.
void PutText(std::vector<uint8_t>& out, const char (&text)[16]) {
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(text),
               reinterpret_cast<const uint8_t*>(text) + 16);
}

} // namespace

// Years before 2000 clamp to 0 and years after 2063 to 63, and seconds are capped at 59. For
// example, 2024-03-05 14:07:09 packs as 24<<26 | 3<<22 | 5<<17 | 14<<12 | 7<<6 | 9.
uint32_t PackDateTime(const std::tm& t) {
    const uint32_t year = static_cast<uint32_t>(std::clamp(t.tm_year + 1900 - 2000, 0, 63));
    return (year << 26) | (static_cast<uint32_t>(t.tm_mon + 1) << 22) |
           (static_cast<uint32_t>(t.tm_mday) << 17) | (static_cast<uint32_t>(t.tm_hour) << 12) |
           (static_cast<uint32_t>(t.tm_min) << 6) | static_cast<uint32_t>(std::min(t.tm_sec, 59));
}

// Nine flags are always set; the event flags are added only when their bits or notices are
// present. With no events the header is 38 bytes, and each event field adds 2.
std::vector<uint8_t> BuildOldFrameHeader(const FrameFields& f) {
    uint32_t flags = kOldLength | kOldText | kOldRetr | kOldResolution | kOldExtraByte | kOldTime |
                     kOldChannel | kOldCurrentChannel | kOldDateTime;
    if (f.alarmBits)
        flags |= kOldAlarm;
    if (f.motionBits)
        flags |= kOldMotion;
    if (f.videoLossBits)
        flags |= kOldVideoLoss;
    if (f.backupNotice)
        flags |= kOldBackupNotice;
    if (f.videoLossFrame)
        flags |= kOldVideoLossFrame;

    std::vector<uint8_t> out;
    out.reserve(64);
    Put32(out, flags);
    Put32(out, f.frameLength);
    PutText(out, f.text);
    Put8(out, f.retrState);
    // The byte after the R.E.T.R. state is always written as zero.
    Put8(out, 0);
    Put8(out, f.resolution);
    Put8(out, f.extraByte);
    Put32(out, f.timeValue);
    Put8(out, f.channel);
    if (flags & kOldAlarm)
        Put16(out, f.alarmBits);
    if (flags & kOldMotion)
        Put16(out, f.motionBits);
    if (flags & kOldVideoLoss)
        Put16(out, f.videoLossBits);
    Put8(out, f.currentChannel);
    Put32(out, f.packedDateTime);
    return out;
}

// The layout is marker 1, length, channel nibble, current channel in the high nibble, flags, event
// fields, time, date, text and extra byte, then the optional extension. With no events that is 33
// bytes, 39 with the extension and 40 with camera state.
std::vector<uint8_t> BuildNewFrameHeader(const FrameFields& f, bool lengthIncludesHeader) {
    uint16_t flags = kNewTime | kNewDateTime | kNewText | kNewExtraByte | kNewExtension;
    if (f.motionBits)
        flags |= kNewMotion;
    if (f.alarmBits)
        flags |= kNewAlarm;
    if (f.videoLossBits)
        flags |= kNewVideoLoss;
    uint16_t ext = kExtResolution | kExtRetr;
    if (f.backupNotice)
        ext |= kExtBackupNotice;
    if (f.videoLossFrame)
        ext |= kExtVideoLossFrame;
    // The nibbles hold only the low four bits of the channel, so channel 16 and above is signalled
    // by this extension bit.
    if (f.currentChannel >= 16)
        ext |= kExtChannel16;
    if (f.withCameraState)
        ext |= kExtCameraState;

    std::vector<uint8_t> out;
    out.reserve(64);
    Put16(out, 1);
    Put16(out, 0); // length, filled in below
    Put8(out, static_cast<uint8_t>(f.channel & 0x0F));
    Put8(out, static_cast<uint8_t>((f.currentChannel & 0x0F) << 4));
    Put16(out, flags);
    if (flags & kNewMotion)
        Put16(out, f.motionBits);
    if (flags & kNewAlarm)
        Put16(out, f.alarmBits);
    if (flags & kNewVideoLoss)
        Put16(out, f.videoLossBits);
    Put32(out, f.timeValue);
    Put32(out, f.packedDateTime);
    PutText(out, f.text);
    Put8(out, f.extraByte);
    if (f.extensionBytes) {
        Put8(out, kExtensionMark);
        Put8(out, 0);
        Put16(out, ext);
        Put8(out, f.resolution);
        Put8(out, f.retrState);
        if (ext & kExtCameraState)
            Put8(out, f.cameraState);
    }

    // When the header is counted: a 40-byte camera header with a 30000-byte picture gives 30040.
    // Anything above 0xFFFF is written as 0xFFFF.
    uint32_t length = f.frameLength + (lengthIncludesHeader ? static_cast<uint32_t>(out.size()) : 0);
    if (length > 0xFFFF)
        length = 0xFFFF;
    out[2] = static_cast<uint8_t>(length & 0xFF);
    out[3] = static_cast<uint8_t>(length >> 8);
    return out;
}

} // namespace sim
