/*
 * A login dialog whose button starts a login on the login object's thread, with the answer
 * arriving as a posted WM_POSTLOGINRESULT handled in event. The constructor registers a window
 * handle, which is given to the login object as its owner. On success the fields are kept, the
 * credentials are stored in the settings and w_LoginResult is set to 30 before the dialog accepts.
 * DoModal turns that acceptance into IDOK.
 */
#include "app/StandInLoginWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session/App_Struct.h"
#include "core/session/Login.h"
#include "core/session/SessionGlobals.h"
#include "core/session/WindowMessages.h"
#include "platform/MessageBox.h"

StandInLoginWindow::StandInLoginWindow()
    : m_server(new QLineEdit(this)), m_user(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_port(new QLineEdit(this)), m_status(new QLabel(this)), m_login(new QPushButton(tr("Login"), this)) {
    setWindowTitle(tr("Quennet - Login"));
    m_password->setEchoMode(QLineEdit::Password);
    // Non-digits and ports outside 1 to 65535 cannot be entered.
    m_port->setValidator(new QIntValidator(1, 65535, this));
    auto* form = new QFormLayout;
    form->addRow(tr("Device address"), m_server);
    form->addRow(tr("User name"), m_user);
    form->addRow(tr("Password"), m_password);
    form->addRow(tr("Port"), m_port);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    m_login->setDefault(true);
    connect(m_login, &QPushButton::clicked, this, [this] { StartLogin(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_handle = platform::RegisterWindow(this);
}

StandInLoginWindow::~StandInLoginWindow() {
    platform::UnregisterWindow(m_handle);
    // Any login thread still running is ended together with the window.
    if (g_lpLogin)
        g_lpLogin->EndThread();
}

int StandInLoginWindow::DoModal() {
    m_server->setText(QString::fromStdString(m_strLoginServer));
    m_user->setText(QString::fromStdString(m_strLoginUser));
    m_password->setText(QString::fromStdString(m_strLoginPassword));
    m_port->setText(QString::fromStdString(m_strLoginPort));
    // Focus goes to the user name when a password is already filled in or no user name is known;
    // otherwise it goes to the password.
    if (!m_password->text().isEmpty() || m_user->text().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

void StandInLoginWindow::StartLogin() {
    // Any earlier attempt's thread is ended before its fields are rewritten.
    CreateLoginObject();
    g_lpLogin->EndThread();
    g_lpLogin->m_pOwnerWnd = m_handle;
    g_lpLogin->m_strLoginServer = m_server->text().trimmed().toStdString();
    g_lpLogin->m_strLoginUsername = m_user->text().toStdString();
    g_lpLogin->m_strLoginPassword = m_password->text().toStdString();
    g_lpLogin->m_strLoginPort = m_port->text().toStdString();
    m_status->setText(tr("Logging in..."));
    // The button stays disabled until the result message arrives, so only one attempt runs at a
    // time. If the thread fails to start, the button is enabled again at once.
    m_login->setEnabled(false);
    if (!g_lpLogin->CreateThread()) {
        m_status->setText(tr("The login could not be started."));
        m_login->setEnabled(true);
    }
}

bool StandInLoginWindow::event(QEvent* e) {
    if (platform::WindowMessageEvent::MessageOf(e) != WM_POSTLOGINRESULT)
        return QDialog::event(e);
    auto* m = static_cast<platform::WindowMessageEvent*>(e);
    m_login->setEnabled(true);
    // Only an LParam of 1 means success; every other value leaves the dialog open for another try.
    if (m->LParam() != 1) {
        m_status->setText(tr("Login failed."));
        return true;
    }
    m_strLoginServer = m_server->text().trimmed().toStdString();
    m_strLoginUser = m_user->text().toStdString();
    m_strLoginPassword = m_password->text().toStdString();
    m_strLoginPort = m_port->text().toStdString();
    g_lpApp->CSettingINI.m_strUserName = m_strLoginUser;
    g_lpApp->CSettingINI.m_strUserPassword = m_strLoginPassword;
    // 30 is one of the results for which start-up runs the main window.
    g_lpApp->w_LoginResult = 30;
    accept();
    return true;
}
