#include "mainwnd/VideoRender.h"

#include <QPainter>

#include "core/media/DrawCrossMark.h"
#include "core/stream/JpegFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace {

// The rounded-up mean of two byte rows: sixteen bytes at a time where the
// processor has SSE2 (its byte average rounds up the same way), then eight.
void AverageRows(const BYTE* a, const BYTE* b, BYTE* out, size_t bytes) {
    constexpr uint64_t kHighBits = 0xFEFEFEFEFEFEFEFEull;
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_avg_epu8(x, y));
    }
#endif
    for (; i + 8 <= bytes; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        const uint64_t mean = (x | y) - (((x ^ y) & kHighBits) >> 1);
        std::memcpy(out + i, &mean, 8);
    }
    for (; i < bytes; ++i)
        out[i] = BYTE((unsigned(a[i]) + unsigned(b[i]) + 1) >> 1);
}

// Copies a row of blue, green, red bytes into the screen image's 32-bit
// pixels (0xFFRRGGBB: the window's own format, so painting is a plain copy).
// Each pixel is read as four bytes and the fourth replaced; the last pixel is
// read byte by byte so that nothing past the row is touched.
void BgrRowToRgb32Plain(const BYTE* src, BYTE* dst, int pixels) {
    auto* out = reinterpret_cast<uint32_t*>(dst);
    int x = 0;
    for (; x + 1 < pixels; ++x) {
        uint32_t v;
        std::memcpy(&v, src + 3 * size_t(x), 4);
        out[x] = v | 0xFF000000u;
    }
    for (; x < pixels; ++x) {
        const BYTE* p = src + 3 * size_t(x);
        out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same, four pixels a shuffle where the processor has SSSE3. A sixteen-
// byte load covers five pixels and a third, so the loop stops while the
// whole load lies within the row and the rest goes pixel by pixel.
__attribute__((target("ssse3"))) void BgrRowToRgb32Ssse3(const BYTE* src, BYTE* dst, int pixels) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 6 <= pixels; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * size_t(x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * size_t(x)),
                         _mm_or_si128(_mm_shuffle_epi8(in, spread), alpha));
    }
    BgrRowToRgb32Plain(src + 3 * size_t(x), dst + 4 * size_t(x), pixels - x);
}

using RowConverter = void (*)(const BYTE*, BYTE*, int);
RowConverter PickRowConverter() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") ? BgrRowToRgb32Ssse3 : BgrRowToRgb32Plain;
}

void BgrRowToRgb32(const BYTE* src, BYTE* dst, int pixels) {
    static const RowConverter convert = PickRowConverter();
    convert(src, dst, pixels);
}
#else
void BgrRowToRgb32(const BYTE* src, BYTE* dst, int pixels) {
    BgrRowToRgb32Plain(src, dst, pixels);
}
#endif

// In a field doubled in height, row y is field row y / 2, but for the even
// rows below the top, which are the rounded-up mean of the field rows around
// them.
bool IsMeanRow(int y) { return y % 2 == 0 && y > 0; }

// Row y (top-down) of a screen-format field doubled in height. Means are
// built in scratch; other rows are returned in place.
const BYTE* DoubledRow(const BYTE* field, size_t stride, int y, std::vector<BYTE>& scratch) {
    const size_t below = size_t(y / 2);
    if (!IsMeanRow(y))
        return field + stride * below;
    scratch.resize(stride);
    AverageRows(field + stride * (below - 1), field + stride * below, scratch.data(), stride);
    return scratch.data();
}

} // namespace

bool ShouldDoubleField(int width, int height, bool cameraModel, size_t workBufferBytes) {
    if (cameraModel || width < 640 || height <= 0)
        return false;
    return uint64_t(width) * 3 * uint64_t(height) * 2 <= workBufferBytes;
}

void DoubleFieldLinear(const BYTE* src, int width, int height, BYTE* dst) {
    const size_t stride = size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        const BYTE* a = src + stride * y;
        const BYTE* b = y + 1 < height ? a + stride : a;
        BYTE* even = dst + stride * (2 * size_t(y));
        std::memcpy(even, a, stride);
        AverageRows(a, b, even + stride, stride);
    }
}

QImage& VideoRender::Back(int width, int height) {
    if (m_back.width() != width || m_back.height() != height || m_back.format() != QImage::Format_RGB32)
        m_back = QImage(width, height, QImage::Format_RGB32);
    return m_back;
}

void VideoRender::Swap(bool fullScreen) {
    std::lock_guard<std::mutex> lock(m_lock);
    std::swap(m_front, m_back);
    m_frontFullScreen = fullScreen;
}

void VideoRender::RenderNormal(const BYTE* picture, int width, int height) {
    if (!picture || width <= 0 || height <= 0)
        return;
    const int w = std::min(width, kDrawSurfaceWidth);
    const int h = std::min(height, kDrawSurfaceHeight);
    QImage& image = Back(w, h);
    if (image.isNull())
        return;
    const size_t stride = size_t(width) * 3;
    // Screen row y is picture row height - 1 - y: the top rows are kept when
    // the picture is taller than the surface.
    for (int y = 0; y < h; ++y)
        BgrRowToRgb32(picture + stride * size_t(height - 1 - y), image.scanLine(y), w);
    Swap(false);
}

void VideoRender::RenderScreenPicture(const BYTE* picture, int width, int height, bool doubled) {
    if (!picture || width <= 0 || height <= 0)
        return;
    const int shownHeight = doubled ? height * 2 : height;
    const int w = std::min(width, kDrawSurfaceWidth);
    const int h = std::min(shownHeight, kDrawSurfaceHeight);
    QImage& image = Back(w, h);
    if (image.isNull())
        return;
    const size_t stride = size_t(width) * kScreenPixelBytes;
    const size_t line = size_t(w) * kScreenPixelBytes;
    // The top rows are kept when the picture is taller than the surface. A
    // doubled field's in-between rows are averaged straight into the image.
    for (int y = 0; y < h; ++y) {
        BYTE* d = image.scanLine(y);
        const size_t below = size_t(doubled ? y / 2 : y);
        if (doubled && IsMeanRow(y))
            AverageRows(picture + stride * (below - 1), picture + stride * below, d, line);
        else
            std::memcpy(d, picture + stride * below, line);
    }
    Swap(false);
}

void VideoRender::RenderScreenFullScreen(const BYTE* picture, int width, int height, bool doubled,
                                         int screenWidth, int screenHeight) {
    if (!picture || width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return;
    QImage& image = Back(screenWidth, screenHeight);
    if (image.isNull())
        return;
    const int shownHeight = doubled ? height * 2 : height;
    // Nearest neighbour: screen column x shows picture column x * width / W.
    thread_local std::vector<uint32_t> columns;
    columns.resize(size_t(screenWidth));
    for (int x = 0; x < screenWidth; ++x)
        columns[size_t(x)] = uint32_t(uint64_t(x) * uint64_t(width) / uint64_t(screenWidth));
    const size_t stride = size_t(width) * kScreenPixelBytes;
    thread_local std::vector<BYTE> mean;
    int lastSourceRow = -1;
    const BYTE* lastLine = nullptr;
    for (int y = 0; y < screenHeight; ++y) {
        const int sy = int(uint64_t(y) * uint64_t(shownHeight) / uint64_t(screenHeight));
        BYTE* d = image.scanLine(y);
        if (sy == lastSourceRow) {
            std::memcpy(d, lastLine, size_t(screenWidth) * 4);
            continue;
        }
        const BYTE* s = doubled ? DoubledRow(picture, stride, sy, mean) : picture + stride * size_t(sy);
        auto* out = reinterpret_cast<uint32_t*>(d);
        for (int x = 0; x < screenWidth; ++x)
            std::memcpy(out + x, s + size_t(columns[size_t(x)]) * kScreenPixelBytes, 4);
        lastSourceRow = sy;
        lastLine = d;
    }
    Swap(true);
}

void VideoRender::Paint(QPainter& painter, QPoint videoOrigin) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_front.isNull())
        return;
    painter.drawImage(m_frontFullScreen ? QPoint(0, 0) : videoOrigin, m_front);
}

QRect VideoRender::NewestRect(QPoint videoOrigin) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_front.isNull())
        return {};
    return QRect(m_frontFullScreen ? QPoint(0, 0) : videoOrigin, m_front.size());
}

QRgb VideoRender::NewestPixel(QPoint at) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_front.valid(at) ? m_front.pixel(at) : 0;
}

QImage VideoRender::Newest() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_front.copy();
}

bool VideoRender::NewestIsFullScreen() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frontFullScreen;
}

void VideoRender::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_front = QImage();
}

FramePicture ComposeFrame(VideoRender& render, const FrameComposeInput& in) {
    const ScreenPicture& picture = in.picture;
    if (!picture.data || picture.width <= 0 || picture.height <= 0)
        return {};
    const bool field =
        in.workBuffer && ShouldDoubleField(picture.width, picture.height, in.cameraModel, in.workBufferBytes);
    const int width = picture.width;
    const int height = field ? picture.height * 2 : picture.height;
    const bool crossMark = in.crossMark && !in.fullScreen;
    const bool drawnWanted = (crossMark || in.needDrawnPicture) && in.workBuffer &&
                             size_t(width) * 3 * size_t(height) <= in.workBufferBytes;
    FramePicture drawn{nullptr, width, height};
    if (drawnWanted) {
        // The 24-bit picture as drawn: built from the slot's rows, bottom row first.
        drawn.data = in.workBuffer;
        const size_t stride = size_t(width) * kScreenPixelBytes;
        thread_local std::vector<BYTE> mean;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = field ? DoubledRow(picture.data, stride, y, mean) : picture.data + stride * size_t(y);
            ScreenRowToBgr(row, drawn.data + size_t(height - 1 - y) * width * 3, width);
        }
    }
    // The screen image comes straight from the slot, but for the cross,
    // which is drawn into the 24-bit picture and shown from there.
    if (drawnWanted && crossMark) {
        DrawCrossMark(drawn.data, drawn.width, drawn.height, 0xFF0000, in.crossX, in.crossY);
        render.RenderNormal(drawn.data, drawn.width, drawn.height);
    } else if (in.fullScreen) {
        render.RenderScreenFullScreen(picture.data, picture.width, picture.height, field, in.screenWidth,
                                      in.screenHeight);
    } else {
        render.RenderScreenPicture(picture.data, picture.width, picture.height, field);
    }
    return drawn;
}

bool CopyGrabPicture(const FramePicture& picture, BYTE* grabBuffer, size_t grabBufferBytes) {
    if (!picture.data || !grabBuffer || picture.width <= 0 || picture.height <= 0)
        return false;
    const uint64_t bytes = uint64_t(picture.width) * 3 * uint64_t(picture.height);
    if (bytes > grabBufferBytes)
        return false;
    std::memcpy(grabBuffer, picture.data, size_t(bytes));
    return true;
}
