// What the picture drawing needs of its window. The drawing runs on the
// kernel thread: every call returns at once, and widget work is queued to the
// interface thread.
#pragma once

#include <QSize>

#include <cstdint>
#include <string>

class VideoFrameHost {
  public:
    virtual ~VideoFrameHost() = default;

    // `m_fFullScreen`.
    virtual bool IsFullScreen() const = 0;
    // Clears `m_fFullScreenInit`; true when it was set (the first picture
    // after the full-screen command).
    virtual bool TakeFullScreenInit() = 0;
    // Queues the full-screen set-up of the window: shape and place it over the
    // work area and hide every button.
    virtual void EnterFullScreenWindow() = 0;
    // Width and height of the work area `m_rcFullScreen`.
    virtual QSize FullScreenSize() const = 0;
    // A new picture is in the window's image: queue a repaint.
    virtual void PictureReady() = 0;

    // The status line and the two texts painted beside it, under the status lock.
    virtual void SetStatusText(const std::string& text) = 0;
    // The status line set to the two rate texts of a statistics update; the
    // window shows them at zero once pictures stop arriving.
    virtual void SetRateStatusText(const std::string& text) { SetStatusText(text); }
    virtual void SetHeaderText(const std::string& text) = 0;
    virtual void SetAlarmChannelText(const std::string& text) = 0;
    // Posts a message to the window (dropped when it has gone).
    virtual void PostToWindow(int message, uintptr_t wParam, intptr_t lParam) = 0;
};
