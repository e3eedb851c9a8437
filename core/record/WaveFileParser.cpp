/*
 * Finds the PCM format and the samples in a RIFF/WAVE file held in memory. It walks the chunks
 * from offset 12, skipping pad bytes, reads the "fmt " fields little-endian and checks them. It
 * returns at the first "data" chunk, clipped to the bytes present and to whole sample frames.
 */
#include "core/record/WaveFileParser.h"

#include "core/media/ByteOrder.h"

#include <cstring>

namespace {
bool IdIs(const BYTE* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}
// Only the file's byte is lower-cased, so id must be given in lower case; "DATA" and "Data" both
// match "data".
bool IdIsNoCase(const BYTE* p, const char* id) {
    for (int i = 0; i < 4; ++i) {
        char a = char(p[i]), b = id[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}
ParsedWaveFile Refuse(const char* why) {
    ParsedWaveFile r;
    r.error = why;
    return r;
}
} // namespace

ParsedWaveFile ParseWaveFile(std::span<const BYTE> bytes) {
    const size_t size = bytes.size();
    const BYTE* d = bytes.data();
    if (size < 12 || !IdIs(d, "RIFF") || !IdIs(d + 8, "WAVE"))
        return Refuse("not a RIFF/WAVE file");
    ParsedWaveFile r;
    bool haveFormat = false;
    size_t pos = 12;
    // The loop goes on only while a whole 8-byte chunk header lies inside the bytes.
    while (pos + 8 <= size) {
        const BYTE* chunk = d + pos;
        const size_t chunkSize = GetLE32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = size - body;
        if (IdIs(chunk, "fmt ")) {
            // Both the declared size and the bytes present must reach the 16 bytes read below.
            if (chunkSize < 16 || available < 16)
                return Refuse("format chunk too short");
            r.wfx.wFormatTag = GetLE16(d + body);
            r.wfx.nChannels = GetLE16(d + body + 2);
            r.wfx.nSamplesPerSec = GetLE32(d + body + 4);
            r.wfx.nAvgBytesPerSec = GetLE32(d + body + 8);
            r.wfx.nBlockAlign = GetLE16(d + body + 12);
            r.wfx.wBitsPerSample = GetLE16(d + body + 14);
            r.wfx.cbSize = 0;
            if (r.wfx.wFormatTag != WAVE_FORMAT_PCM)
                return Refuse("not PCM samples");
            const unsigned bits = r.wfx.wBitsPerSample;
            // The block size must equal one frame: 2 channels of 16-bit samples give nBlockAlign
            // 4.
            if (r.wfx.nChannels == 0 || r.wfx.nSamplesPerSec == 0 || bits == 0 || bits % 8 != 0 ||
                bits > 32 || r.wfx.nBlockAlign != r.wfx.nChannels * (bits / 8))
                return Refuse("unsupported PCM format");
            haveFormat = true;
        } else if (IdIsNoCase(chunk, "data")) {
            if (!haveFormat)
                return Refuse("data before the format chunk");
            // Clipped to the bytes present and then to whole frames: chunkSize 1003, 2000 bytes
            // available and nBlockAlign 4 give 1000.
            size_t n = chunkSize < available ? chunkSize : available;
            n -= n % r.wfx.nBlockAlign;
            if (n == 0)
                return Refuse("no samples");
            r.dataOffset = body;
            r.dataSize = n;
            r.ok = true;
            return r;
        }
        // A chunk that claims more bytes than the file holds ends the walk.
        if (chunkSize > available)
            break;
        // Odd sizes are followed by a pad byte: a 5-byte chunk puts the next header 6 bytes after
        // its body starts.
        pos = body + chunkSize + (chunkSize & 1);
    }
    return Refuse(haveFormat ? "no samples" : "no format chunk");
}
