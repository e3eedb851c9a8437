// The live picture of the main window. The kernel thread renders each decoded
// picture (already in the window's own 32-bit format, top row first) into a
// screen image with row copies and swaps it in under a lock; the interface
// thread paints the newest image with a plain copy. Rendering never waits for
// painting longer than the swap. A bottom-up 24-bit copy of the picture (rows
// of blue, green, red bytes) is made only when something takes it: a frame
// grab, a snapshot or the hot-point cross.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <mutex>

#include "platform/WinTypes.h"

class QPainter;

// The drawing surface of the normal window: a picture is drawn at its decoded
// size from the video rectangle's top-left corner, clipped to this size.
constexpr int kDrawSurfaceWidth = 720;
constexpr int kDrawSurfaceHeight = 576;

// A field picture (640 or more pixels wide, not from the camera model) is
// doubled in height, but only when the doubled picture fits the work buffer;
// a larger one is drawn as decoded.
bool ShouldDoubleField(int width, int height, bool cameraModel, size_t workBufferBytes);
// Doubles a bottom-up picture of width x height into dst (width x 2 height),
// interpolating linearly between rows.
void DoubleFieldLinear(const BYTE* src, int width, int height, BYTE* dst);

// A picture as the drawing takes it: bottom-up rows of width x 3 bytes.
struct FramePicture {
    BYTE* data = nullptr;
    int width = 0;
    int height = 0;
};

// A decoded picture as the picture slots hold it: top-down rows of width x 4
// bytes in the window's format (B, G, R, 0xFF).
struct ScreenPicture {
    const BYTE* data = nullptr;
    int width = 0;
    int height = 0;
};

struct FrameComposeInput {
    ScreenPicture picture;         // the decoded picture (left as it is)
    bool needDrawnPicture = false; // a frame grab or snapshot takes the drawn picture
    bool cameraModel = false;      // the camera model sends whole frames: never doubled
    BYTE* workBuffer = nullptr;    // target of the drawn 24-bit picture
    size_t workBufferBytes = 0;
    bool fullScreen = false;
    int screenWidth = 0; // the full-screen area
    int screenHeight = 0;
    bool crossMark = false; // draw the hot-point cross (normal window only)
    int crossX = 0;
    int crossY = 0;
};

class VideoRender;
// Doubles a field picture, then renders it scaled to the screen (full
// screen) or, with the hot-point cross drawn into it, unscaled. When a grab,
// a snapshot or the cross needs it, the picture as drawn (after doubling,
// cross included) is built in the work buffer as bottom-up 24-bit rows and
// returned; otherwise the picture goes straight from its slot into the
// screen image and the result has no data (only the drawn size).
FramePicture ComposeFrame(VideoRender& render, const FrameComposeInput& in);
// Copies the drawn picture for the frame grab; false when it does not fit.
bool CopyGrabPicture(const FramePicture& picture, BYTE* grabBuffer, size_t grabBufferBytes);

class VideoRender {
  public:
    VideoRender() = default;
    VideoRender(const VideoRender&) = delete;
    VideoRender& operator=(const VideoRender&) = delete;

    // Renders a bottom-up 24-bit picture for the normal window: its top-left
    // part of at most 720 x 576 pixels, unscaled.
    void RenderNormal(const BYTE* picture, int width, int height);
    // The same for a screen picture (top-down, the window's format): copied
    // row by row, or, doubled, as a field doubled in height (as
    // DoubleFieldLinear would make it) without an intermediate buffer.
    void RenderScreenPicture(const BYTE* picture, int width, int height, bool doubled);
    // Renders a screen picture (doubled as above or not) scaled to the
    // full-screen size (nearest neighbour).
    void RenderScreenFullScreen(const BYTE* picture, int width, int height, bool doubled, int screenWidth,
                                int screenHeight);

    // Paints the newest image: a normal picture at videoOrigin, a full-screen
    // picture at the window's top-left corner. Nothing before the first picture.
    void Paint(QPainter& painter, QPoint videoOrigin) const;
    // Where Paint puts the newest image (empty before the first picture).
    QRect NewestRect(QPoint videoOrigin) const;
    // One pixel of the newest image (0 outside it or before the first picture).
    QRgb NewestPixel(QPoint at) const;
    // A copy of the newest image (empty before the first picture).
    QImage Newest() const;
    bool NewestIsFullScreen() const;
    // Forgets the picture (the window shows no video).
    void Clear();

  private:
    // Makes the back image width x height and returns it for writing.
    QImage& Back(int width, int height);
    void Swap(bool fullScreen);

    mutable std::mutex m_lock;
    QImage m_front;
    bool m_frontFullScreen = false;
    QImage m_back; // touched by the rendering thread only
};
