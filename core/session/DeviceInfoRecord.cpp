/*
 * Unpacks the 45-byte little-endian device record field by field into the aligned structure.
 * Further overloads target a raw 48-byte area or the global app's record.
 */
#include "core/session/DeviceInfoRecord.h"

#include "core/session/App_Struct.h"

#include <cstring>

namespace {

WORD ReadU16(const BYTE* p) {
    // For example, bytes 0x34 0x12 read as 0x1234.
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD ReadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

} // namespace

BOOL UnpackDeviceInfoRecord(const BYTE* packed, size_t length, DeviceInfoRecord_Struct& target) {
    if (packed == nullptr || length < kPackedDeviceInfoSize)
        return FALSE;
    for (int i = 0; i < 5; ++i)
        target.dwWord[i] = ReadU32(packed + 4 * i);
    // The six bytes at 20..25 are copied as they are.
    std::memcpy(target.byBytes, packed + 20, sizeof(target.byBytes));
    target.byByte1 = packed[26];
    target.dwValue1 = ReadU32(packed + 27);
    target.dwValue2 = ReadU32(packed + 31);
    for (int i = 0; i < 3; ++i)
        target.wValue[i] = ReadU16(packed + 35 + 2 * i);
    target.byByte2 = packed[41];
    target.wValue4 = ReadU16(packed + 42);
    target.byByte3 = packed[44];
    return TRUE;
}

BOOL UnpackDeviceInfoRecord(const BYTE* packed, size_t length,
                            BYTE (&area)[sizeof(DeviceInfoRecord_Struct)]) {
    DeviceInfoRecord_Struct record;
    // The area is copied in first and back out only on success, which leaves it unchanged on
    // failure and keeps the values of its padding bytes.
    std::memcpy(&record, area, sizeof(record));
    if (!UnpackDeviceInfoRecord(packed, length, record))
        return FALSE;
    std::memcpy(area, &record, sizeof(record));
    return TRUE;
}

BOOL UnpackDeviceInfoRecord(const BYTE* packed, size_t length) {
    return g_lpApp != nullptr ? UnpackDeviceInfoRecord(packed, length, g_lpApp->m_DeviceInfoRecord) : FALSE;
}
