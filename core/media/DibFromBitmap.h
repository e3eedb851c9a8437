// Packed device-independent bitmaps: a 40-byte header, the colour table
// (none for 24 and 32 bits) and bottom-up rows padded to four bytes.
#pragma once

#include "core/media/RawBitmap.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

inline constexpr size_t kDibHeaderSize = 40;

// The bitmap as a packed bitmap of 24 or 32 bits per pixel (32-bit pixels
// carry 0 in their fourth byte). Empty when the bitmap is not valid, the bit
// count is neither 24 nor 32, or the memory cannot be had.
std::vector<BYTE> DibFromBitmap(const RawBitmap& bitmap, int bitsPerPixel);

// Fields of a packed bitmap's header.
struct DibInfo {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    DWORD imageSize = 0;
    DWORD coloursUsed = 0;
    size_t bitsOffset = 0; // header + colour table
};
// Reads the header of a packed bitmap; false when it is too short or
// inconsistent with its size.
bool ReadDibInfo(const std::vector<BYTE>& dib, DibInfo& info);
