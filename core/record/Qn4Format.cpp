/*
 * Builds the parts of a ".qn4" file as little-endian bytes: the format word for a video tag, a
 * header image with fields at fixed offsets, the start, end and count values patched into that
 * image, and the closing index.
 */
#include "core/record/Qn4Format.h"

#include "core/media/ByteOrder.h"

#include <cstring>

DWORD Qn4FormatWord(BYTE videoFormat) {
    if (videoFormat == 0)
        return kQn4FormatMjpeg;
    if (videoFormat == 4)
        return kQn4FormatMpeg4;
    // Any tag other than 0 and 4 gives 0.
    return 0;
}

void BuildQn4RecordInfo(BYTE* out, const BYTE deviceAddress[4], const SYSTEMTIME& firstReceived,
                        DWORD formatWord) {
    std::memset(out, 0, kQn4HeaderBytes);
    std::memcpy(out + 0x0C, deviceAddress, 4);
    PutSystemTime(out + 0x30, firstReceived);
    PutLE32(out + 0x44, formatWord);
}

void SetQn4Times(BYTE* info, DWORD startSeconds, DWORD endSeconds) {
    PutLE32(info + 0x04, startSeconds);
    PutLE32(info + 0x08, endSeconds);
}

void SetQn4Count(BYTE* info, DWORD count) {
    PutLE32(info, count);
}

// Each pair takes 8 bytes, and the count follows the pairs, so a count of 2 gives 20 bytes.
std::string BuildQn4Index(const DWORD* entries, DWORD count) {
    std::string out(size_t(count) * 8 + 4, '\0');
    BYTE* p = reinterpret_cast<BYTE*>(out.data());
    for (DWORD i = 0; i < count; ++i) {
        PutLE32(p + 8 * i, entries[2 * i]);
        PutLE32(p + 8 * i + 4, entries[2 * i + 1]);
    }
    PutLE32(p + 8 * size_t(count), count);
    return out;
}
