// A picture in memory as a device-dependent bitmap would hold it: top-down
// rows of 24-bit (B, G, R) or 32-bit (B, G, R, X) pixels, stride bytes apart.
#pragma once

#include "platform/WinTypes.h"

struct RawBitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 24 or 32
    int stride = 0;       // bytes from one row to the next
    const BYTE* bits = nullptr;

    bool IsValid() const {
        return bits != nullptr && width > 0 && height > 0 && (bitsPerPixel == 24 || bitsPerPixel == 32) &&
               stride >= width * (bitsPerPixel / 8);
    }
};
