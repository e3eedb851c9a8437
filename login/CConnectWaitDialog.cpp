/*
 * Runs the connect wait box: it copies the login dialog's entries into the shared login object,
 * then starts its login thread and a 300 ms timer that redraws the caption with one more dot per
 * tick. The box ends with the login's answer, posted to its registered window handle, or with
 * IDCANCEL on Esc; either way the timer stops.
 */
#include "login/CConnectWaitDialog.h"

#include "core/session/Login.h"
#include "core/session/WindowMessages.h"
#include "login/LoginDialog.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

#include <QLabel>
#include <QVBoxLayout>

CConnectWaitDialog::CConnectWaitDialog(QWidget* parent, LoginDialog* loginDialog)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_pLoginDialog(loginDialog) {
    m_text = new QLabel(this);
    m_text->setObjectName(QString::number(IDC_CONNECT_WAIT_TEXT));
    m_text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    setFixedSize(260, 48);
    m_strText = "Connect ...";
    m_timer.setInterval(CONNECT_WAIT_PERIOD_MS);
    connect(&m_timer, &QTimer::timeout, this, &CConnectWaitDialog::OnTimer);
    if (m_pLoginDialog)
        m_address = m_pLoginDialog->m_strIPAddress;
    // The handle stays registered until the destructor; answers posted after that find no window.
    m_hWnd = platform::RegisterWindow(this);
}

CConnectWaitDialog::CConnectWaitDialog(QWidget* parent) : CConnectWaitDialog(parent, nullptr) {}

CConnectWaitDialog::~CConnectWaitDialog() {
    platform::UnregisterWindow(m_hWnd);
}

int CConnectWaitDialog::DoModal() {
    OnInitDialog();
    return exec();
}

bool CConnectWaitDialog::OnInitDialog() {
    CreateLoginObject();
    // An attempt left running by a box closed with Esc is ended first; its
    // answer had nowhere to go anyway.
    g_lpLogin->EndThread();
    if (m_pLoginDialog) {
        // Without a login dialog, the login object keeps its earlier owner and credentials.
        g_lpLogin->m_pOwnerWnd = m_hWnd;
        g_lpLogin->m_strLoginUsername = m_pLoginDialog->m_strUser.toStdString();
        g_lpLogin->m_strLoginPassword = m_pLoginDialog->m_strPassword.toStdString();
        g_lpLogin->m_strLoginServer = m_pLoginDialog->m_strIPAddress.toStdString();
        g_lpLogin->m_strLoginPort = m_pLoginDialog->m_strPort.toStdString();
    }
    m_timer.start();
    g_lpLogin->CreateThread(); // when it cannot start, the dots run until Esc
    DoDataExchange();
    return true;
}

void CConnectWaitDialog::OnTimer() {
    static const char* const kDots[4] = {".", "..", "...", "...."};
    const QString caption = QString::fromStdString(platform::LoadStringText(8532));
    // Only the string's first line is used as the word before the address.
    const QString word = caption.section('\n', 0, 0);
    // The dot count runs modulo 4: ticks 0 to 3 show one to four dots, and tick 4 shows one again.
    m_strText = QString("%1 %2 %3").arg(word, m_address, kDots[m_nDotCount % 4]);
    ++m_nDotCount;
    DoDataExchange();
}

void CConnectWaitDialog::DoDataExchange() {
    m_text->setText(m_strText);
}

bool CConnectWaitDialog::event(QEvent* e) {
    if (platform::WindowMessageEvent::MessageOf(e) == WM_POSTLOGINRESULT) {
        auto* m = static_cast<platform::WindowMessageEvent*>(e);
        m_timer.stop();
        // The answer is carried in LParam and becomes the dialog's result.
        done(int(m->LParam()));
        return true;
    }
    return QDialog::event(e);
}

void CConnectWaitDialog::reject() {
    m_timer.stop();
    done(platform::IDCANCEL);
}
