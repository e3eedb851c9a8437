// The device record: 45 packed bytes from the device, kept as a 48-byte
// record whose fields are aligned to their own sizes.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct DeviceInfoRecord_Struct {
    DWORD dwWord[5]; // packed offset 0
    BYTE byBytes[6]; // packed offset 20
    BYTE byByte1;    // 26
    DWORD dwValue1;  // 27
    DWORD dwValue2;  // 31
    WORD wValue[3];  // 35, 37, 39
    BYTE byByte2;    // 41
    WORD wValue4;    // 42
    BYTE byByte3;    // 44
};
static_assert(sizeof(DeviceInfoRecord_Struct) == 48, "the device record is a 48-byte area");

inline constexpr size_t kPackedDeviceInfoSize = 45;

// Copies the twelve fields of a packed record (little-endian, back to back)
// into target. FALSE, with target unchanged, when fewer than 45 bytes are given.
BOOL UnpackDeviceInfoRecord(const BYTE* packed, size_t length, DeviceInfoRecord_Struct& target);
// The same into the system object's 48-byte device-information area.
BOOL UnpackDeviceInfoRecord(const BYTE* packed, size_t length, BYTE (&area)[sizeof(DeviceInfoRecord_Struct)]);
// The same into the system object's m_DeviceInfoRecord; FALSE without one.
BOOL UnpackDeviceInfoRecord(const BYTE* packed, size_t length);
