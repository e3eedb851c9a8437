/*
 * A main dialog that shows the product, firmware and user level, along with login status posted by
 * the session threads. On close it ends those threads and saves the settings. DoModal records the
 * window in App_Struct before setting the start events, and the close path and destructor remove
 * it again.
 */
#include "app/StandInMainWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/App_Struct.h"
#include "core/KernelChannel.h"
#include "core/LoginResource.h"
#include "core/WindowMessages.h"

StandInMainWindow::StandInMainWindow() : m_device(new QLabel(this)), m_status(new QLabel(this)) {
    setWindowTitle(tr("Quennet"));
    auto* close = new QPushButton(tr("Close"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_device);
    layout->addWidget(m_status);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_handle = platform::RegisterWindow(this);
}

StandInMainWindow::~StandInMainWindow() {
    platform::UnregisterWindow(m_handle);
    // The pointer is cleared only when this window is still the one recorded.
    if (g_lpApp && g_lpApp->lp_MainDialog.load() == this)
        g_lpApp->lp_MainDialog = nullptr;
}

int StandInMainWindow::DoModal() {
    App_Struct* app = g_lpApp;
    app->h_MainDialogHandle = m_handle;
    app->lp_MainDialog = this;
    // The first arg fills %1 and %2; the second fills %3 with the user level.
    m_device->setText(tr("%1  firmware %2  user level %3")
                          .arg(QString::fromStdString(app->str_ProductID.Get()),
                               QString::fromStdString(app->str_FWVersion.Get()))
                          .arg(app->w_UserLevel.load()));
    // The first session starts with the window.
    SetEvent(app->h_StartToGetJpegImageEvent);
    SetEvent(app->h_StartConnectionTimerEvent);
    return exec();
}

void StandInMainWindow::SetStatusText(const std::string& text) {
    // The text is copied and the label is updated on the window's own thread, so any thread may
    // call this.
    platform::PostCall(m_handle, [this, t = QString::fromStdString(text)] { m_status->setText(t); });
}

void StandInMainWindow::DrawVideoFrame() {
    SetEvent(g_lpApp->h_FinishShowImageJobEvent);
}

void StandInMainWindow::done(int result) {
    // m_closed limits the teardown to one run, since done can be reached more than once; the
    // teardown is skipped once the system object is gone.
    if (!m_closed && g_lpApp) {
        m_closed = true;
        ExitLoginResource();
        ExitProcessResource();
        BYTE turbo = g_lpApp->b_TurboRepeatStep.load();
        g_lpApp->CSettingINI.Save(&turbo);
        g_lpApp->lp_MainDialog = nullptr;
        g_lpApp->h_MainDialogHandle = 0;
    }
    QDialog::done(result);
}

bool StandInMainWindow::event(QEvent* e) {
    switch (platform::WindowMessageEvent::MessageOf(e)) {
    // The lifetime message closes through reject, and so through the same teardown in done.
    case WM_POSTLIFETIMEUP:
        reject();
        return true;
    case WM_POSTLOGINSTATUS: {
        auto* m = static_cast<platform::WindowMessageEvent*>(e);
        // Other status values are consumed without changing the text.
        if (m->LParam() == LOGINSTATUS_START)
            m_status->setText(tr("Start login"));
        else if (m->LParam() == LOGINSTATUS_FAILED)
            m_status->setText(tr("Login process is failed,wait a moment !!"));
        return true;
    }
    default:
        return QDialog::event(e);
    }
}
