/*
 * Draws one live picture per call. It gathers the shown picture and window state from App_Struct
 * and the VideoFrameHost into a FrameComposeInput, renders it through ComposeFrame, then answers
 * pending grab and snapshot requests from the drawn result. On each rate period it also refreshes
 * the status texts. It always ends by setting h_FinishShowImageJobEvent once it has drawn. The
 * tick and drawn flag it stores are what PicturesStalled reads from other threads.
 */
#include "mainwnd/CVideoFrameDrawer.h"

#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "core/session/ElapsedTimer.h"
#include "core/session/WindowMessages.h"
#include "core/stream/SaveSnapshotFile.h"
#include "mainwnd/DrawStatistics.h"
#include "mainwnd/VideoFrameHost.h"

namespace {

// String id posted with WM_POSTSHOWMESSAGE when a snapshot cannot be saved.
constexpr uintptr_t kSnapshotFailedTextId = 4116;

} // namespace

BOOL CVideoFrameDrawer::DrawVideoFrame(App_Struct& app, VideoFrameHost& host) {
    if (!app.f_VideoRunning.load())
        return FALSE;
    const std::string productId = app.str_ProductID.Get();

    FrameComposeInput in;
    in.picture = {app.lp_ShowPicture.load(), int(app.w_ShowWidth.load()), int(app.w_ShowHeight.load())};
    in.cameraModel = IsModelK40T(productId) != 0;
    in.workBuffer = app.lp_DrawWorkBuffer.get();
    // The buffer size is passed only when the work buffer exists; otherwise it is zero.
    in.workBufferBytes = in.workBuffer ? kPictureBufferBytes : 0;
    in.fullScreen = host.IsFullScreen();
    if (in.fullScreen) {
        // Full-screen mode enters the window only when the host reports a pending initialisation,
        // so later pictures just use the screen size.
        if (host.TakeFullScreenInit())
            host.EnterFullScreenWindow();
        const QSize screen = host.FullScreenSize();
        in.screenWidth = screen.width();
        in.screenHeight = screen.height();
    } else if (app.b_MouseMode.load() == 2 && app.w_HotPointMarkCount.load() > 0) {
        in.crossMark = true;
        in.crossX = app.w_HotPointMarkX.load();
        in.crossY = app.w_HotPointMarkY.load();
    }
    // The requests as they stand now are answered with this picture; one
    // that arrives while it is drawn waits for the next.
    const bool grab = app.f_GrabRequest.load() != FALSE;
    const bool snapshot = app.f_SnapshotRequest.load() != FALSE;
    // The composed picture is asked for only when a grab or a snapshot will read it.
    in.needDrawnPicture = grab || snapshot;
    const FramePicture drawn = ComposeFrame(m_render, in);
    if (in.crossMark)
        app.w_HotPointMarkCount.fetch_sub(1);
    host.PictureReady();

    // Frame grab for the motion-detection dialog: answered once, with this picture.
    if (grab) {
        // With no grab buffer the copy fails and the size is reported as 0x0. The request is still
        // cleared and the semaphore released, so the waiter is not left blocked.
        const bool copied =
            CopyGrabPicture(drawn, app.lp_GrabBuffer.get(), app.lp_GrabBuffer ? kPictureBufferBytes : 0);
        app.w_GrabWidth = WORD(copied ? drawn.width : 0);
        app.w_GrabHeight = WORD(copied ? drawn.height : 0);
        app.f_GrabRequest = FALSE;
        ReleaseSemaphore(app.h_GrabDoneSem, 1);
    }

    // Snapshot: one attempt per request, always a ".jpg" from the live picture.
    if (snapshot) {
        std::string folder = app.CSettingINI.m_strSnapshotPath;
        // A missing picture counts as a failure too. The request is cleared either way, so a
        // failed snapshot is not retried.
        if (!drawn.data || !SaveSnapshotFile(folder, drawn.data, drawn.width, drawn.height, TRUE))
            host.PostToWindow(WM_POSTSHOWMESSAGE, kSnapshotFailedTextId, 0);
        app.f_SnapshotRequest = FALSE;
    }

    const DWORD now = GetTickCount();
    // Noted before the rates are set: a window that sees this picture's tick
    // cannot take the stream for stalled.
    m_dwLastPictureTick = now;
    m_fPictureDrawn = true;
    host.SetAlarmChannelText(AlarmChannelText(app.m_RTPH_Struct.m_wAlarmData.load()));

    const DWORD statTick = app.dw_StatTick.load();
    // The byte counter is swapped to zero here, so bytes received between two updates are counted
    // in exactly one rate figure.
    if (RateUpdateDue(now, statTick)) {
        const DWORD shown = app.dw_ShownFrames.load();
        app.dw_StatFrames = shown;
        const DWORD bytes = app.dw_ReceivedBytes.exchange(0);
        const RateFigures rates =
            ComputeRateFigures(now, statTick, shown, app.dw_StatLastFrames.load(), bytes);
        app.dw_StatLastFrames = shown;
        app.dw_StatTick.exchange(now);
        m_flFrameRate = rates.frameRate;
        m_strFrameRate = rates.frameRateText;
        m_strDataRate = rates.dataRateText;
        if (IsModelK87RFamily(productId))
            host.PostToWindow(WM_POSTDEVICETIME, 0, 0);
        const RTPH_FrameBlock frame = app.m_RTPH_Struct.PublishedFrame();
        host.SetHeaderText(HeaderStatusText(frame.szHeaderText, sizeof frame.szHeaderText));
        // During video loss the rates go to the plain status text with the loss flag; otherwise
        // they go to the rate text.
        if (app.f_VideoLoss.load() != FALSE)
            host.SetStatusText(RateStatusText(rates, true));
        else
            host.SetRateStatusText(RateStatusText(rates, false));
    }

    SetEvent(app.h_FinishShowImageJobEvent);
    return TRUE;
}

// Stays false until the first picture is drawn, so a stream that has not started is never reported
// as stalled.
bool CVideoFrameDrawer::PicturesStalled(DWORD now) const {
    return m_fPictureDrawn.load() && ::PicturesStalled(now, m_dwLastPictureTick.load());
}
