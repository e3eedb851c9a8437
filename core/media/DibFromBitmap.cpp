/*
 * Converts a top-down in-memory bitmap into a packed bottom-up bitmap, and reads such a packed
 * bitmap's header back. DibFromBitmap sizes the buffer, fills the 40-byte header little-endian,
 * then copies the rows in reverse order. ReadDibInfo checks the header size field, and checks that
 * the declared colour table and image fit inside the buffer.
 */
#include "core/media/DibFromBitmap.h"

#include "core/media/ByteOrder.h"

#include <cstring>
#include <new>

std::vector<BYTE> DibFromBitmap(const RawBitmap& bitmap, int bitsPerPixel) {
    if (!bitmap.IsValid() || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return {};
    // Rows round up to whole 32-bit words: width 3 at 24 bits gives (72 + 31) >> 5 = 3 words,
    // which is 12 bytes.
    const size_t rowSize = ((static_cast<size_t>(bitsPerPixel) * static_cast<size_t>(bitmap.width) + 31) >> 5)
                           << 2;
    const DWORD colourEntries = 0; // only for 8 bits or fewer
    const size_t imageSize = rowSize * static_cast<size_t>(bitmap.height);
    // Keeps the header plus image inside 32 bits, the width of the size field written at offset
    // 20.
    if (imageSize > 0xFFFFFFFFull - kDibHeaderSize)
        return {};
    std::vector<BYTE> dib;
    try {
        dib.assign(kDibHeaderSize + 4 * colourEntries + imageSize, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    BYTE* h = dib.data();
    PutLE32(h + 0, static_cast<DWORD>(kDibHeaderSize));
    PutLE32(h + 4, static_cast<DWORD>(bitmap.width));
    PutLE32(h + 8, static_cast<DWORD>(bitmap.height));
    PutLE16(h + 12, 1);
    PutLE16(h + 14, static_cast<unsigned>(bitsPerPixel));
    PutLE32(h + 16, 0); // uncompressed
    PutLE32(h + 20, static_cast<DWORD>(imageSize));
    PutLE32(h + 32, colourEntries);

    const int srcBytes = bitmap.bitsPerPixel / 8;
    const int dstBytes = bitsPerPixel / 8;
    BYTE* rows = h + kDibHeaderSize + 4 * colourEntries;
    for (int y = 0; y < bitmap.height; ++y) {
        // Output row y takes source row height - 1 - y, turning top-down into bottom-up. Only the
        // three colour bytes are copied, so a 32-bit source loses its fourth byte.
        const BYTE* src =
            bitmap.bits + static_cast<size_t>(bitmap.height - 1 - y) * static_cast<size_t>(bitmap.stride);
        BYTE* dst = rows + static_cast<size_t>(y) * rowSize;
        for (int x = 0; x < bitmap.width; ++x) {
            std::memcpy(dst + x * dstBytes, src + x * srcBytes, 3);
            if (dstBytes == 4)
                dst[x * dstBytes + 3] = 0;
        }
    }
    return dib;
}

bool ReadDibInfo(const std::vector<BYTE>& dib, DibInfo& info) {
    if (dib.size() < kDibHeaderSize || GetLE32(dib.data()) != kDibHeaderSize)
        return false;
    const BYTE* h = dib.data();
    info.width = static_cast<int>(GetLE32(h + 4));
    info.height = static_cast<int>(GetLE32(h + 8));
    info.bitCount = h[14] | (h[15] << 8);
    info.imageSize = GetLE32(h + 20);
    info.coloursUsed = GetLE32(h + 32);
    if (info.coloursUsed > 256)
        return false;
    // coloursUsed is capped at 256 above, so this offset is at most 40 + 1024 and the sum below
    // cannot wrap.
    info.bitsOffset = kDibHeaderSize + 4 * static_cast<size_t>(info.coloursUsed);
    return info.width > 0 && info.height > 0 && info.bitsOffset + info.imageSize <= dib.size();
}
