// The picture drawing of the main window, called by the kernel thread once
// per shown picture: the window's image is rendered there under its own lock,
// and the interface thread is only asked to repaint.
#include <QMetaObject>
#include <QPointer>

#include "core/session/App_Struct.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/VideoFrameHost.h"
#include "platform/WindowMessage.h"

namespace {

class WindowDrawHost : public VideoFrameHost {
  public:
    explicit WindowDrawHost(CLumarcDlg& window) : m_window(window) {}
    bool IsFullScreen() const override { return m_window.m_fFullScreen.load(); }
    bool TakeFullScreenInit() override { return m_window.m_fFullScreenInit.exchange(FALSE); }
    void EnterFullScreenWindow() override { m_window.EnterFullScreenWindow(); }
    QSize FullScreenSize() const override { return m_window.m_rcFullScreen.size(); }
    void PictureReady() override { m_window.QueuePictureUpdate(); }
    void SetStatusText(const std::string& text) override { m_window.SetStatusText(text); }
    void SetRateStatusText(const std::string& text) override { m_window.SetRateStatusText(text); }
    void SetHeaderText(const std::string& text) override { m_window.SetHeaderText(text); }
    void SetAlarmChannelText(const std::string& text) override { m_window.UpdateAlarmChannelText(text); }
    void PostToWindow(int message, uintptr_t wParam, intptr_t lParam) override {
        platform::WindowHandle handle = m_window.Handle();
        if (!handle && g_lpApp)
            handle = g_lpApp->h_MainDialogHandle.load();
        platform::PostMessage(handle, message, wParam, lParam);
    }

  private:
    CLumarcDlg& m_window;
};

} // namespace

void CLumarcDlg::DrawVideoFrame() {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    WindowDrawHost host(*this);
    m_VideoDrawer.DrawVideoFrame(*app, host);
}

void CLumarcDlg::QueuePictureUpdate() {
    // One repaint in flight at a time: pictures that come faster are painted
    // by the repaint already queued, which shows the newest image.
    if (m_fUpdateQueued.exchange(true))
        return;
    QPointer<CLumarcDlg> self(this);
    platform::QueueCall(this, [self] {
        if (!self)
            return;
        self->m_fUpdateQueued = false;
        if (self->m_fFullScreen.load()) {
            self->update();
            return;
        }
        // Only the picture's own rectangle: the status line and the clock
        // are repainted when they change, not with every picture. It is
        // painted here and now rather than on a later turn of the event
        // loop: the picture is what this call was queued for.
        const LayoutGeometry_Struct& row = LayoutRow(self->LayoutIndex());
        const QRect picture =
            self->m_VideoDrawer.Render().NewestRect(QPoint(row.rcVideo.left, row.rcVideo.top));
        if (!picture.isEmpty())
            self->repaint(picture);
    });
}

void CLumarcDlg::UpdateAlarmChannelText(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        if (m_strAlarmChannel == text)
            return;
        m_strAlarmChannel = text;
    }
    InvalidateWindow();
}
