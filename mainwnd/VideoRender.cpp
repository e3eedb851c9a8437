#include "mainwnd/VideoRender.h"

#include <QPainter>

#include "core/DrawCrossMark.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One bottom-up source row (blue, green, red) into one screen row (0xFFRRGGBB).
inline void ConvertRow(const BYTE* __restrict s, uint32_t* __restrict d, int width) {
    for (int x = 0; x < width; ++x, s += 3)
        d[x] = 0xFF000000u | uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16);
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
        const BYTE* __restrict a = src + stride * y;
        const BYTE* __restrict b = y + 1 < height ? a + stride : a;
        BYTE* __restrict even = dst + stride * (2 * size_t(y));
        BYTE* __restrict odd = even + stride;
        std::memcpy(even, a, stride);
        for (size_t i = 0; i < stride; ++i)
            odd[i] = BYTE((unsigned(a[i]) + unsigned(b[i]) + 1) >> 1);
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
        ConvertRow(picture + stride * size_t(height - 1 - y), reinterpret_cast<uint32_t*>(image.scanLine(y)),
                   w);
    Swap(false);
}

void VideoRender::RenderFullScreen(const BYTE* picture, int width, int height, int screenWidth,
                                   int screenHeight) {
    if (!picture || width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return;
    QImage& image = Back(screenWidth, screenHeight);
    if (image.isNull())
        return;
    // Nearest neighbour: screen column x shows picture column x * width / W.
    thread_local std::vector<uint32_t> columns;
    columns.resize(size_t(screenWidth));
    for (int x = 0; x < screenWidth; ++x)
        columns[size_t(x)] = uint32_t(uint64_t(x) * uint64_t(width) / uint64_t(screenWidth)) * 3;
    const size_t stride = size_t(width) * 3;
    int lastSourceRow = -1;
    uint32_t* lastLine = nullptr;
    for (int y = 0; y < screenHeight; ++y) {
        const int sy = int(uint64_t(y) * uint64_t(height) / uint64_t(screenHeight));
        uint32_t* d = reinterpret_cast<uint32_t*>(image.scanLine(y));
        if (sy == lastSourceRow) {
            std::memcpy(d, lastLine, size_t(screenWidth) * 4);
            continue;
        }
        const BYTE* s = picture + stride * size_t(height - 1 - sy);
        for (int x = 0; x < screenWidth; ++x) {
            const BYTE* p = s + columns[size_t(x)];
            d[x] = 0xFF000000u | uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        }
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
    FramePicture drawn = in.picture;
    if (!drawn.data || drawn.width <= 0 || drawn.height <= 0)
        return {};
    if (in.workBuffer && ShouldDoubleField(drawn.width, drawn.height, in.cameraModel, in.workBufferBytes)) {
        DoubleFieldLinear(drawn.data, drawn.width, drawn.height, in.workBuffer);
        drawn.data = in.workBuffer;
        drawn.height *= 2;
    }
    if (in.fullScreen) {
        render.RenderFullScreen(drawn.data, drawn.width, drawn.height, in.screenWidth, in.screenHeight);
    } else {
        if (in.crossMark)
            DrawCrossMark(drawn.data, drawn.width, drawn.height, 0xFF0000, in.crossX, in.crossY);
        render.RenderNormal(drawn.data, drawn.width, drawn.height);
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
