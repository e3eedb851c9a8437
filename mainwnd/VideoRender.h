// The live picture of the main window. The kernel thread renders each decoded
// picture (rows of blue, green, red bytes, bottom row first) into a screen
// image in the window's own 32-bit format and swaps it in under a lock; the
// interface thread paints the newest image with a plain copy. Rendering never
// waits for painting longer than the swap.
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

// One picture as the drawing sees it: bottom-up rows of width x 3 bytes.
struct FramePicture {
    BYTE* data = nullptr;
    int width = 0;
    int height = 0;
};

struct FrameComposeInput {
    FramePicture picture;          // the decoded picture (the cross is drawn into it)
    bool needDrawnPicture = false; // a frame grab or snapshot takes the drawn picture
    bool cameraModel = false;      // the camera model sends whole frames: never doubled
    BYTE* workBuffer = nullptr;    // target of the field doubling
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
// screen) or, with the hot-point cross drawn into it, unscaled. Returns the
// picture as drawn (after doubling, cross included), which the frame grab and
// the snapshot take. The doubled picture is built in the work buffer only
// when something needs it (grab, snapshot, cross, full screen); otherwise the
// field is doubled straight into the screen image.
FramePicture ComposeFrame(VideoRender& render, const FrameComposeInput& in);
// Copies the drawn picture for the frame grab; false when it does not fit.
bool CopyGrabPicture(const FramePicture& picture, BYTE* grabBuffer, size_t grabBufferBytes);

class VideoRender {
  public:
    VideoRender() = default;
    VideoRender(const VideoRender&) = delete;
    VideoRender& operator=(const VideoRender&) = delete;

    // Renders a picture for the normal window: its top-left part of at most
    // 720 x 576 pixels, unscaled.
    void RenderNormal(const BYTE* picture, int width, int height);
    // Renders a field picture doubled in height (as DoubleFieldLinear would
    // make it), clipped like RenderNormal, without an intermediate buffer.
    void RenderDoubledField(const BYTE* field, int width, int height);
    // Renders a picture scaled to the full-screen size (nearest neighbour).
    void RenderFullScreen(const BYTE* picture, int width, int height, int screenWidth, int screenHeight);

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
