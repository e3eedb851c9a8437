// The drawing of each live picture (`CLumarcDlg::DrawVideoFrame`): runs on
// the kernel thread once per shown picture. It doubles field pictures, enters
// full screen on the first picture after the command, draws the hot-point
// cross, renders into the window's image, answers a frame grab, writes a
// requested snapshot, keeps the alarm-channel text and the rate figures of
// the status line, and finally sets `h_FinishShowImageJobEvent`.
#pragma once

#include <atomic>
#include <string>

#include "mainwnd/VideoRender.h"
#include "platform/WinTypes.h"

struct App_Struct;
class VideoFrameHost;

class CVideoFrameDrawer {
  public:
    CVideoFrameDrawer() = default;
    CVideoFrameDrawer(const CVideoFrameDrawer&) = delete;
    CVideoFrameDrawer& operator=(const CVideoFrameDrawer&) = delete;

    // FALSE at once (nothing drawn, no event set) while no pictures run.
    BOOL DrawVideoFrame(App_Struct& app, VideoFrameHost& host);

    VideoRender& Render() { return m_render; }
    const VideoRender& Render() const { return m_render; }

    // True when a picture has been drawn and none has come for longer than
    // the statistics period since (any thread).
    bool PicturesStalled(DWORD now) const;

  private:
    VideoRender m_render;
    // The tick of the last picture drawn (kernel thread writes, any thread reads).
    std::atomic<DWORD> m_dwLastPictureTick{0};
    std::atomic<bool> m_fPictureDrawn{false};
    // Kept between pictures: the last figures shown.
    std::string m_strFrameRate;
    std::string m_strDataRate;
    float m_flFrameRate = 0.0f;
};
