/*
 * Parses recordings from raw bytes: the header at fixed offsets, then records one after another
 * from QNT_RECORDS_OFFSET. CheckRecord classifies the bytes at one position, and ScanQntRecords
 * walks it forward, collecting whole records until it meets a partial one, a broken one, or bytes
 * that are not a record, which decide the status. Numbers are read little-endian byte by byte.
 */
#include "player/QntReader.h"

namespace {

uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The bytes after the last record: the index, one 8-byte entry per record,
// then the number of entries.
bool IsClosingIndex(std::span<const uint8_t> rest) {
    // Example: three entries give 3 * 8 + 4 = 28 bytes, and the last four must hold 3.
    if (rest.size() < 4 || (rest.size() - 4) % 8 != 0)
        return false;
    return U32(rest.data() + rest.size() - 4) == (rest.size() - 4) / 8;
}

enum class RecordCheck { Whole, Partial, Broken, NotARecord };

RecordCheck CheckRecord(std::span<const uint8_t> rest, QntFrame* frame, uint64_t* size) {
    if (rest.size() < 4)
        return RecordCheck::Partial;
    const uint8_t* p = rest.data();
    const uint32_t flags = U32(p);
    if (flags != QNT_FLAGS_PLAIN && flags != QNT_FLAGS_VIDEO_LOSS)
        return RecordCheck::NotARecord;
    const bool videoLoss = flags == QNT_FLAGS_VIDEO_LOSS;
    // Record layout: flags, number, length, width, height, time, channel, fixed bytes, magic and
    // head length, checksum, then 0xFFFF at the terminator; the payload follows it. A plain record
    // has magic at 23 and payload at 31, a video-loss one magic at 24 and payload at 32.
    const size_t terminator = videoLoss ? 30 : 29;
    const size_t head = terminator + 2;
    // Fewer bytes than a record head is Partial, not an error, since the file may still be
    // growing.
    if (rest.size() < head)
        return RecordCheck::Partial;
    const size_t magic = terminator - 6;
    if (p[21] != 0 || p[22] != 5 || (videoLoss && p[23] != 1) || U16(p + magic) != QNT_MAGIC ||
        U16(p + magic + 2) != terminator || U16(p + terminator) != 0xFFFF)
        return RecordCheck::Broken;
    // The checksum is the low 16 bits of the byte sum of everything before the checksum field.
    uint32_t sum = 0;
    for (size_t i = 0; i < magic + 4; ++i)
        sum += p[i];
    if (uint16_t(sum) != U16(p + magic + 4))
        return RecordCheck::Broken;
    const uint32_t length = U32(p + 8);
    // The head is valid but the payload is not all there yet: Partial, and the record is read
    // again by a later scan.
    if (rest.size() - head < length)
        return RecordCheck::Partial;
    frame->recordNumber = U32(p + 4);
    frame->payloadLength = length;
    frame->width = U16(p + 12);
    frame->height = U16(p + 14);
    frame->timeValue = U32(p + 16);
    frame->channel = p[20];
    frame->videoLoss = videoLoss;
    *size = head + uint64_t(length);
    return RecordCheck::Whole;
}

} // namespace

bool ParseQntHeader(std::span<const uint8_t> bytes, QntFileHeader* header) {
    if (bytes.size() < QNT_RECORDS_OFFSET)
        return false;
    const uint8_t* p = bytes.data();
    if (U16(p) != QNT_MAGIC || U16(p + 2) != QNT_HEADER_LENGTH || U16(p + 0x58) != 0xFFFF)
        return false;
    // The model is taken as four raw bytes; the user name stops at the first zero byte or after 16
    // bytes.
    header->model.assign(reinterpret_cast<const char*>(p + 4), 4);
    QntTime& t = header->created;
    const uint8_t* s = p + 0x18;
    t.year = U16(s), t.month = U16(s + 2), t.dayOfWeek = U16(s + 4), t.day = U16(s + 6);
    t.hour = U16(s + 8), t.minute = U16(s + 10), t.second = U16(s + 12), t.milliseconds = U16(s + 14);
    header->firstTime = U32(p + 0x28);
    header->lastTime = U32(p + 0x2C);
    header->recordCount = U32(p + 0x30);
    for (int i = 0; i < 4; ++i)
        header->deviceAddress[i] = p[0x34 + i];
    header->kind = p[0x3B];
    size_t n = 0;
    while (n < 16 && p[0x3C + n] != 0)
        ++n;
    header->userName.assign(reinterpret_cast<const char*>(p + 0x3C), n);
    return true;
}

QntScan ScanQntRecords(std::span<const uint8_t> bytes, uint64_t offset) {
    QntScan scan;
    scan.nextOffset = offset;
    // An offset past the end gives no frames, status Incomplete and nextOffset unchanged.
    if (offset > bytes.size())
        return scan;
    for (;;) {
        const auto rest = bytes.subspan(size_t(scan.nextOffset));
        QntFrame frame;
        uint64_t size = 0;
        switch (CheckRecord(rest, &frame, &size)) {
        case RecordCheck::Whole:
            // That is, the record's start plus its head length, since size is head plus payload.
            frame.payloadOffset = scan.nextOffset + size - frame.payloadLength;
            scan.frames.push_back(frame);
            scan.nextOffset += size;
            continue;
        case RecordCheck::Partial:
            scan.status = QntStatus::Incomplete;
            return scan;
        case RecordCheck::Broken:
            scan.status = QntStatus::Damaged;
            return scan;
        case RecordCheck::NotARecord:
            // Bytes that are not a record mean a finished file only when they are exactly the
            // closing index; anything else is damage.
            scan.status = IsClosingIndex(rest) ? QntStatus::Complete : QntStatus::Damaged;
            return scan;
        }
    }
}
