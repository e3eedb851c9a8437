/*
 * Runs one LoginDialog for a LoginWindow pass. The texts start-up set go into the dialog. After it
 * ends, the address, user and port are copied back, while the password and bit rate are not.
 */
#include "app/LoginDialogWindow.h"

#include "login/LoginDialog.h"

int LoginDialogWindow::DoModal() {
    LoginDialog dialog;
    dialog.m_strIPAddress = QString::fromStdString(m_strLoginServer);
    dialog.m_strUser = QString::fromStdString(m_strLoginUser);
    dialog.m_strPort = QString::fromStdString(m_strLoginPort);
    dialog.m_strBitRate = QString::fromStdString(m_strLoginBitRate);
    // The password is never filled in advance.
    const int result = dialog.DoModal();
    m_strLoginServer = dialog.m_strIPAddress.toStdString();
    m_strLoginUser = dialog.m_strUser.toStdString();
    m_strLoginPort = dialog.m_strPort.toStdString();
    return result;
}
