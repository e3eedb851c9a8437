/*
 * Two deinterlacers over raw pixel rows. DoubleLinesSixTap builds a full frame from one field of
 * 24-bit rows: even output rows copy a field row, and odd rows are interpolated. SixTap weights
 * six neighbouring rows, and a plain average is used near the edges. MotionAdaptiveDeinterlace
 * works in place on a YUY2 picture, comparing each odd row with the even rows around it.
 * SubSatU16x4 and ClampToByte are lane and byte helpers that neither deinterlacer calls.
 */
#include "core/media/Deinterlace.h"

#include <cstring>

namespace {

// The weights sum to 1 (2 x 0.08 - 2 x 0.22 + 2 x 0.64), so constant rows of 100 come out as 100.
// The negative inner taps can overshoot the byte range, which SixTap clamps.
constexpr float kOuterWeight = 0.08f;
constexpr float kInnerWeight = 0.22f;
constexpr float kCentreWeight = 0.64f;

BYTE SixTap(BYTE m2, BYTE m1, BYTE c0, BYTE c1, BYTE p2, BYTE p3) {
    // The weights are single-precision constants; the sum is formed in
    // extended precision and then stored as a single-precision number.
    const long double sum =
        static_cast<long double>(kOuterWeight) * m2 + static_cast<long double>(kOuterWeight) * p3 -
        static_cast<long double>(kInnerWeight) * m1 - static_cast<long double>(kInnerWeight) * p2 +
        static_cast<long double>(kCentreWeight) * c0 + static_cast<long double>(kCentreWeight) * c1;
    // Narrowing to float happens before the clamps. A value strictly between 0 and 255 is
    // truncated toward zero, so 99.9 gives 99.
    const float v = static_cast<float>(sum);
    if (v >= 255.0f)
        return 255;
    if (v <= 0.0f)
        return 0;
    return static_cast<BYTE>(v);
}

} // namespace

BOOL DoubleLinesSixTap(const BYTE* src, BYTE* dst, unsigned srcWidth, unsigned srcHeight, unsigned dstWidth,
                       unsigned dstRows) {
    // Requiring at least 4 field rows keeps srcHeight - 3 from wrapping in the unsigned tests
    // below. Allowing at most 2 x srcHeight output rows keeps i / 2 at or below srcHeight - 1, and
    // dstWidth up to srcWidth keeps each copy inside its source row.
    if (src == nullptr || dst == nullptr || srcHeight < 4 || dstWidth > srcWidth ||
        static_cast<uint64_t>(dstRows) > 2ull * srcHeight)
        return FALSE;
    const size_t srcStride = static_cast<size_t>(srcWidth) * 3;
    const size_t dstStride = static_cast<size_t>(dstWidth) * 3;
    auto row = [&](unsigned r) { return src + r * srcStride; };
    for (unsigned i = 0; i < dstRows; ++i) {
        BYTE* out = dst + i * dstStride;
        const unsigned e = i / 2;
        // For srcHeight 10, even rows copy row i / 2. Odd rows with e from 2 to 6 use the six-tap
        // filter over rows e - 2 to e + 3. For e 0, 1, 7 and 8 they average rows e and e + 1, and
        // for e 9 there is no row below, so row 9 is copied.
        if (i % 2 == 0 || e >= srcHeight - 1) {
            std::memcpy(out, row(e), dstStride);
        } else if (e < 2 || e >= srcHeight - 3) {
            const BYTE* a = row(e);
            const BYTE* b = row(e + 1);
            for (size_t x = 0; x < dstStride; ++x)
                out[x] = static_cast<BYTE>((a[x] + b[x]) / 2);
        } else {
            const BYTE* m2 = row(e - 2);
            const BYTE* m1 = row(e - 1);
            const BYTE* c0 = row(e);
            const BYTE* c1 = row(e + 1);
            const BYTE* p2 = row(e + 2);
            const BYTE* p3 = row(e + 3);
            for (size_t x = 0; x < dstStride; ++x)
                out[x] = SixTap(m2[x], m1[x], c0[x], c1[x], p2[x], p3[x]);
        }
    }
    return TRUE;
}

// Each 16-bit lane is taken by shifting and truncating, and clamps at zero: lanes 0x0010 and
// 0x0003 give 0x000D, while 0x0005 and 0x0007 give 0.
uint64_t SubSatU16x4(uint64_t a, uint64_t b) {
    uint64_t result = 0;
    for (int lane = 0; lane < 4; ++lane) {
        const unsigned shift = static_cast<unsigned>(lane) * 16;
        const uint16_t x = static_cast<uint16_t>(a >> shift);
        const uint16_t y = static_cast<uint16_t>(b >> shift);
        const uint16_t d = x > y ? static_cast<uint16_t>(x - y) : 0;
        result |= static_cast<uint64_t>(d) << shift;
    }
    return result;
}

BYTE ClampToByte(uint16_t value) {
    return value >= 256 ? 255 : static_cast<BYTE>(value);
}

BOOL MotionAdaptiveDeinterlace(BYTE* picture, uint16_t width, uint16_t height) {
    if (picture == nullptr)
        return TRUE;
    const size_t stride = static_cast<size_t>(width) * 2;
    // Only a multiple of four pixels per row is filtered; width 10 covers 8 pixels, and the last
    // two keep their values.
    const size_t pixels = static_cast<size_t>(width / 4) * 4;
    // The middle rows are odd rows only (height 10: rows 1, 3, 5 and 7). Even rows are only read,
    // so the order in which rows are visited does not change the result.
    for (int k = 0; k < static_cast<int>(height / 2) - 1; ++k) {
        const BYTE* above = picture + static_cast<size_t>(2 * k) * stride;
        BYTE* middle = picture + static_cast<size_t>(2 * k + 1) * stride;
        const BYTE* below = picture + static_cast<size_t>(2 * k + 2) * stride;
        for (size_t p = 0; p < pixels; ++p) {
            const size_t o = p * 2;
            // Luminance bytes are halved to 0..127 before scoring. Above and below 200 with middle
            // 100 give a = c = 100 and b = 50, so near = 2500, far = 0, and the middle becomes
            // 200. Above 200, middle 120 and below 40 give a negative near, so nothing changes.
            const int16_t a = static_cast<int16_t>(above[o] / 2);
            const int16_t b = static_cast<int16_t>(middle[o] / 2);
            const int16_t c = static_cast<int16_t>(below[o] / 2);
            const int16_t near = static_cast<int16_t>((a - b) * (c - b));
            const int16_t far = static_cast<int16_t>(625 * (((a - c) * (a - c)) >> 12));
            const int16_t score = static_cast<int16_t>(near - far);
            if (score > 73) {
                // Both bytes of the pixel, the luminance and the chroma byte after it, take the
                // sum of the halved neighbours.
                middle[o] = static_cast<BYTE>(above[o] / 2 + below[o] / 2);
                middle[o + 1] = static_cast<BYTE>(above[o + 1] / 2 + below[o + 1] / 2);
            }
        }
    }
    return TRUE;
}
