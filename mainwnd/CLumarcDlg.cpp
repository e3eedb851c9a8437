#include "mainwnd/CLumarcDlg.h"

#include <QPaintEvent>

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>
#include <QShowEvent>
#include <QThread>
#include <QTimer>

#include "core/session/App_Struct.h"
#include "core/session/ElapsedTimer.h"
#include "mainwnd/CAboutDialog.h"
#include "mainwnd/DrawStatistics.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/MainWindowAdapter.h"
#include "mainwnd/remote/Rs485Command.h"
#include "platform/WindowMessage.h"
#include "platform/ui/MessageBoxUi.h"

CLumarcDlg::CLumarcDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Every move over the window counts: the hot point follows the pointer and
    // the clock field shows the device address while the pointer is over it.
    setMouseTracking(true);
    m_fPanelOpen = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        m_strStatus.clear();
    }
    m_ChannelButtonBar.Attach(this);
    m_ToolButtonSet.Attach(this);
    for (auto& b : m_btnTitle)
        ConnectButton(b);
    for (auto& b : m_btnChannel)
        ConnectButton(b);
    for (auto& b : m_btnKey)
        ConnectButton(b);
    for (auto& b : m_btnTool)
        ConnectButton(b);
    ConnectButton(m_btnPanelUp);
    ConnectButton(m_btnPanelDown);
    ConnectButton(m_btnPower);
    ResetSessionWindowFields();
    // The rates on the status line move only with pictures: this tick sees
    // when pictures have stopped and shows the rates at zero.
    m_pRateTimer = new QTimer(this);
    m_pRateTimer->setInterval(kRateTickMs);
    connect(m_pRateTimer, &QTimer::timeout, this, [this] { OnRateTick(); });
    m_pRateTimer->start();
}

CLumarcDlg::~CLumarcDlg() {
    // Workers post to the handle: once it is gone their posts are dropped.
    if (m_hWnd)
        platform::UnregisterWindow(m_hWnd);
    if (g_lpApp && KeyDeviceList() == &g_lpApp->C_ControlD)
        SetKeyDeviceList(nullptr);
    m_ChannelButtonBar.Shutdown();
    ReleaseSessionWindowFields();
    m_pToolTip = false;
    for (int i = 0; i < 6; ++i) {
        m_hBgBitmap[i] = QImage();
        m_hBgExBitmap[i] = QImage();
        m_hStatusBarBitmap[i] = QImage();
    }
    m_hOnlineIconBitmap = QImage();
    m_hAlarmIconBitmap = QImage();
}

void CLumarcDlg::ConnectButton(CVtxButton& button) {
    connect(&button, &QAbstractButton::clicked, this, [this, &button] { OnCommand(button.ControlId()); });
}

bool CLumarcDlg::OnInterfaceThread() const {
    return QThread::currentThread() == thread();
}

bool CLumarcDlg::QueuedToInterfaceThread(std::function<void(CLumarcDlg&)> call) {
    if (OnInterfaceThread())
        return false;
    QPointer<CLumarcDlg> self(this);
    platform::QueueCall(this, [self, call = std::move(call)] {
        if (self)
            call(*self);
    });
    return true;
}

void CLumarcDlg::OnCommand(int id) {
    if (OnMainCommand(id))
        return;
    // The panel's keys and toggles, the POWER key and the channel strip.
    if (m_KeyPanel.OnCommand(id))
        return;
    if (id == 1198)
        reject(); // nothing happens
}

void CLumarcDlg::OnSysCommand(UINT code) {
    if ((code & 0xFFF0) == 0x10) {
        CAboutDialog about(this);
        about.exec();
    }
}

bool CLumarcDlg::event(QEvent* e) {
    if (const int message = platform::WindowMessageEvent::MessageOf(e)) {
        auto* m = static_cast<platform::WindowMessageEvent*>(e);
        OnWindowMessage(message, m->WParam(), m->LParam());
        return true;
    }
    return QDialog::event(e);
}

void CLumarcDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Message boxes open on top of the main window, where the operator sees
    // them, never behind it.
    platform::SetMessageBoxParent(this);
    // Clicks on any of the window's buttons reach the alarm-sound silencing too.
    qApp->installEventFilter(this);
}

void CLumarcDlg::reject() {
    // Neither Escape nor a cancel command closes the main window.
}

void CLumarcDlg::SetStatusText(const std::string& text) { SetStatusLine(text, false); }

void CLumarcDlg::SetRateStatusText(const std::string& text) { SetStatusLine(text, true); }

void CLumarcDlg::SetStatusLine(const std::string& text, bool rates) {
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        if (m_fFullScreen)
            return;
        m_strStatus = text;
        m_fStatusShowsRates = rates;
    }
    InvalidateWindow();
}

void CLumarcDlg::OnRateTick() {
    static const std::string stalled = StalledRateStatusText();
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        // Read under the lock that the drawing sets the rates under, after it
        // has noted its picture: a picture drawn meanwhile is seen here, or
        // its rates replace the zero ones.
        if (!m_fStatusShowsRates || m_fFullScreen || m_strStatus == stalled ||
            !m_VideoDrawer.PicturesStalled(GetTickCount()))
            return;
        m_strStatus = stalled;
    }
    update();
}

std::string CLumarcDlg::StatusText() const {
    std::lock_guard<std::mutex> lock(m_statusLock);
    return m_strStatus;
}

void CLumarcDlg::paintEvent(QPaintEvent* event) {
    m_rcPaint = event->rect();
    OnPaint();
}

void CLumarcDlg::SetHeaderText(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_statusLock);
    m_strHeaderText = text;
}

void CLumarcDlg::SetAlarmChannelText(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_statusLock);
    m_strAlarmChannel = text;
}

void CLumarcDlg::InvalidateWindow() {
    QPointer<CLumarcDlg> self(this);
    platform::QueueCall(this, [self] {
        if (self)
            self->update();
    });
}
