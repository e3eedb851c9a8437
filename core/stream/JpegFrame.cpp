/*
 * Decodes JPEG frames with libjpeg-turbo into caller buffers, either as bottom-up 3-byte BGR or as
 * top-down screen pixels, and converts screen pictures back to bottom-up BGR. Each thread keeps
 * its own decompressor, made on first use and dropped after a failed call. Every decode reads the
 * header first and refuses a picture too large for the caller's capacity before any pixel is
 * written. ScanMpegStartCodes separately walks MPEG start codes for a time stamp and a VOP type.
 */
#include "core/stream/JpegFrame.h"

#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One decompressor per thread, made on first use (the compose thread keeps its
// own for the life of the thread).
struct DecompressorHolder {
    tjhandle h = nullptr;
    ~DecompressorHolder() { Drop(); }
    void Drop() {
        if (h)
            tjDestroy(h);
        h = nullptr;
    }
};
// thread_local, so the holder's destructor frees each thread's handle when that thread ends.
thread_local DecompressorHolder t_decompressor;

tjhandle ThreadDecompressor() {
    if (!t_decompressor.h)
        t_decompressor.h = tjInitDecompress();
    return t_decompressor.h;
}

// After a failed call the library's state is not to be trusted: the next
// picture gets a fresh decompressor.
BOOL Failed() {
    t_decompressor.Drop();
    return FALSE;
}

bool ReadHeader(tjhandle h, const BYTE* jpeg, DWORD length, int* w, int* hgt) {
    int subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(h, jpeg, static_cast<unsigned long>(length), w, hgt, &subsamp, &colorspace) != 0)
        return false;
    // Sizes over 0xFFFF are refused because the callers hand them back as WORD.
    return *w > 0 && *hgt > 0 && *w <= 0xFFFF && *hgt <= 0xFFFF;
}

// The two layouts the pipeline decodes into.
struct Layout {
    int pixelFormat;
    int pixelBytes;
    int flags;
};
constexpr Layout kBottomUpBgr{TJPF_BGR, 3, TJFLAG_BOTTOMUP};
constexpr Layout kScreen{TJPF_BGRX, kScreenPixelBytes, 0}; // the X byte comes out as 0xFF

bool Decode(tjhandle h, const BYTE* jpeg, DWORD length, BYTE* picture, int w, int hgt,
            const Layout& layout = kBottomUpBgr) {
    if (tjDecompress2(h, jpeg, static_cast<unsigned long>(length), picture, w, w * layout.pixelBytes, hgt,
                      layout.pixelFormat, layout.flags) == 0)
        return true;
    // A warning (a damaged tail, extra bytes) still leaves a whole picture.
    return tjGetErrorCode(h) == TJERR_WARNING;
}

} // namespace

BOOL IsJpegFrame(const BYTE* data) {
    // Reads four bytes, so data must hold at least four; only a stream whose SOI marker is
    // followed straight by a DQT marker passes.
    return data && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF && data[3] == 0xDB ? TRUE : FALSE;
}

namespace {

BOOL DecodeFrame(const BYTE* jpeg, DWORD length, BYTE* picture, WORD* width, WORD* height, DWORD capacity,
                 const Layout& layout) {
    if (!jpeg || !picture || length == 0)
        return FALSE;
    tjhandle h = ThreadDecompressor();
    if (!h)
        return FALSE;
    int w = 0, hgt = 0;
    if (!ReadHeader(h, jpeg, length, &w, &hgt))
        return Failed();
    // The 64-bit product keeps a huge header from wrapping (1920 x 1080 x 3 needs 6220800 bytes);
    // this refusal keeps the decompressor, since the library call itself succeeded.
    if (uint64_t(w) * uint64_t(hgt) * uint64_t(layout.pixelBytes) > capacity)
        return FALSE;
    if (!Decode(h, jpeg, length, picture, w, hgt, layout))
        return Failed();
    *width = WORD(w);
    *height = WORD(hgt);
    return TRUE;
}

} // namespace

BOOL DecodeJpegFrame(const BYTE* jpeg, DWORD length, BYTE* picture, WORD* width, WORD* height,
                     DWORD capacity) {
    return DecodeFrame(jpeg, length, picture, width, height, capacity, kBottomUpBgr);
}

BOOL DecodeJpegScreenFrame(const BYTE* jpeg, DWORD length, BYTE* picture, WORD* width, WORD* height,
                           DWORD capacity) {
    return DecodeFrame(jpeg, length, picture, width, height, capacity, kScreen);
}

void FillScreenBlack(BYTE* picture, int width, int height) {
    if (!picture || width <= 0 || height <= 0)
        return;
    // Copied in host byte order: on a little-endian host this gives bytes 00 00 00 FF, black with
    // X at 0xFF, as the screen decode writes.
    const uint32_t black = 0xFF000000u;
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        std::memcpy(picture + i * kScreenPixelBytes, &black, kScreenPixelBytes);
}

void ScreenRowToBgr(const BYTE* screen, BYTE* bgr, int pixels) {
    for (int x = 0; x < pixels; ++x) {
        bgr[3 * size_t(x)] = screen[4 * size_t(x)];
        bgr[3 * size_t(x) + 1] = screen[4 * size_t(x) + 1];
        bgr[3 * size_t(x) + 2] = screen[4 * size_t(x) + 2];
    }
}

void ScreenToBottomUpBgr(const BYTE* screen, int width, int height, BYTE* bgr) {
    if (!screen || !bgr || width <= 0 || height <= 0)
        return;
    for (int y = 0; y < height; ++y)
        ScreenRowToBgr(screen + size_t(y) * width * kScreenPixelBytes,
                       bgr + size_t(height - 1 - y) * width * 3, width);
}

BOOL DecodeJpegToSize(const BYTE* jpeg, DWORD length, BYTE* picture, WORD width, WORD height,
                      DWORD capacity) {
    if (!jpeg || !picture || length == 0)
        return FALSE;
    tjhandle h = ThreadDecompressor();
    if (!h)
        return FALSE;
    int w = 0, hgt = 0;
    if (!ReadHeader(h, jpeg, length, &w, &hgt))
        return Failed();
    // The caller's size must be the picture's: a different size would make the
    // library write rows of another length into the caller's buffer.
    if (w != width || hgt != height || uint64_t(w) * uint64_t(hgt) * 3u > capacity)
        return FALSE;
    return Decode(h, jpeg, length, picture, w, hgt) ? TRUE : Failed();
}

int ScanMpegStartCodes(const BYTE* data, int length, DWORD* timeStamp, DWORD* spare1, DWORD* spare2,
                       DWORD* spare3, DWORD* vopType) {
    // All outputs are zeroed first, so anything not found reads as 0.
    DWORD* outs[5] = {timeStamp, spare1, spare2, spare3, vopType};
    for (DWORD* o : outs)
        if (o)
            *o = 0;
    int flags = 0;
    if (!data || length <= 0)
        return flags;
    DWORD window = 0;
    // A start code whose fields would lie past the end of the buffer is skipped.
    auto has = [&](int i) { return i < length; };
    for (int i = 0; i < length; ++i) {
        // A rolling window of the last four bytes; its top three bytes are 00 00 01 exactly when
        // data[i] is the byte after a start-code prefix.
        window = (window << 8) | data[i];
        if ((window >> 8) != 1)
            continue;
        const BYTE code = data[i];
        // These are PES stream ids; the top two bits of byte i+4 say whether a PTS (2) or a PTS
        // and DTS (3) follows, and with 3 the offset used is the DTS's.
        if (code >= 0xC0 && code <= 0xEF) {
            if (!has(i + 4))
                continue;
            const int ptsFlags = data[i + 4] >> 6;
            int at;
            if (ptsFlags == 2)
                at = i + 6;
            else if (ptsFlags == 3)
                at = i + 11;
            else
                continue;
            if (!has(at + 4))
                continue;
            const BYTE* b = data + at;
            // Rebuilds the time stamp without its marker bits and drops its top bit, keeping bits
            // 31-0 of the 33.
            const DWORD v = ((DWORD(b[0] >> 1) & 3u) << 30) | ((DWORD(b[1]) << 7 | DWORD(b[2] >> 1)) << 15) |
                            (DWORD(b[3]) << 7 | DWORD(b[4] >> 1));
            if (timeStamp)
                *timeStamp = v;
            flags |= 1;
            // Skips the header's flag bytes, and the loop's ++i adds one more.
            i += 4;
        } else if (code == 0xB6) {
            if (!has(i + 1))
                continue;
            if (vopType)
                *vopType = DWORD(data[i + 1] >> 6) + 1;
            // Ends the scan with bit 3 set in the result, and bit 0 set if a time stamp came
            // before; vopType is the top two bits plus 1, so 0x40 gives 2.
            return flags + 8;
        }
    }
    return flags;
}
