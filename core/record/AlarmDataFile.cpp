/*
 * Converts the alarm index between raw bytes and structs. Each item is written and read field by
 * field at fixed little-endian offsets, so the layout does not rest on struct padding. The parser
 * keeps the whole items that a short file holds and reports whether the size matched the count.
 */
#include "core/record/AlarmDataFile.h"

#include "core/media/ByteOrder.h"

#include <algorithm>
#include <cstring>

// Layout within the 316 bytes: index at 0, flags at 3, time at 0x04, the 260-byte file name at
// 0x14, frame count at 0x118, and the 32-byte address at 0x11C, ending at 0x13C. Byte 2 stays
// zero.
void PutAlarmItem(BYTE* out, const AlarmDBItem_Struct& item) {
    std::memset(out, 0, kAlarmDBItemBytes);
    PutLE16(out, item.wIndex);
    out[3] = item.bItemFlags;
    PutSystemTime(out + 0x04, item.stAlarmTime);
    std::memcpy(out + 0x14, item.szRecordFile, sizeof item.szRecordFile);
    PutLE32(out + 0x118, item.dwFrameCount);
    std::memcpy(out + 0x11C, item.strSourceIP, sizeof item.strSourceIP);
}

AlarmDBItem_Struct GetAlarmItem(const BYTE* in) {
    AlarmDBItem_Struct item{};
    item.wIndex = GetLE16(in);
    item.byReserved = in[2];
    item.bItemFlags = in[3];
    item.stAlarmTime = GetSystemTime(in + 0x04);
    std::memcpy(item.szRecordFile, in + 0x14, sizeof item.szRecordFile);
    // Forced termination makes the name read back always a terminated string, whatever the file
    // held.
    item.szRecordFile[sizeof item.szRecordFile - 1] = '\0';
    item.dwFrameCount = GetLE32(in + 0x118);
    std::memcpy(item.strSourceIP, in + 0x11C, sizeof item.strSourceIP);
    item.strSourceIP[sizeof item.strSourceIP - 1] = '\0';
    return item;
}

ParsedAlarmFile ParseAlarmDataFile(std::span<const BYTE> bytes) {
    ParsedAlarmFile r;
    if (bytes.size() < kAlarmDBHeaderBytes)
        return r;
    r.header.wMagic = GetLE16(bytes.data());
    r.header.wCount = GetLE16(bytes.data() + 2);
    if (r.header.wMagic != kAlarmDBMagic) {
        r.status = AlarmFileStatus::BadMagic;
        return r;
    }
    // The count is checked against the bytes there: a cut-off file yields the
    // whole items it holds.
    const size_t available = (bytes.size() - kAlarmDBHeaderBytes) / kAlarmDBItemBytes;
    // Example: a 1000-byte file whose header counts 5 items holds (1000 - 4) / 316 = 3 whole
    // items. So 3 items are read and exactSize is false.
    const size_t n = std::min<size_t>(r.header.wCount, available);
    r.items.reserve(n);
    for (size_t i = 0; i < n; ++i)
        r.items.push_back(GetAlarmItem(bytes.data() + kAlarmDBHeaderBytes + i * kAlarmDBItemBytes));
    r.exactSize = bytes.size() == kAlarmDBHeaderBytes + size_t(r.header.wCount) * kAlarmDBItemBytes;
    r.status = AlarmFileStatus::Ok;
    return r;
}

std::string BuildAlarmDataFile(const std::vector<AlarmDBItem_Struct>& items) {
    std::string out(kAlarmDBHeaderBytes + items.size() * kAlarmDBItemBytes, '\0');
    BYTE* p = reinterpret_cast<BYTE*>(out.data());
    PutLE16(p, kAlarmDBMagic);
    PutLE16(p + 2, WORD(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        PutAlarmItem(p + kAlarmDBHeaderBytes + i * kAlarmDBItemBytes, items[i]);
    return out;
}

// Example: a 32-byte field given 40 characters keeps the first 31 and returns false.
bool CopyToField(char* field, size_t fieldSize, const std::string& text) {
    std::memset(field, 0, fieldSize);
    const size_t n = std::min(text.size(), fieldSize - 1);
    std::memcpy(field, text.data(), n);
    return n == text.size();
}
