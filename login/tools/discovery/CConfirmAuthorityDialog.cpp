/*
 * Asks for a user name and password in a modal window and keeps them only when OK ends it. The
 * window shown most recently can be reached through Current. It is held by a QPointer, so Current
 * reads null once that window is destroyed.
 */
#include "login/tools/discovery/CConfirmAuthorityDialog.h"

#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Set each time a window is shown and not cleared when it closes, so Current can return a window
// that is hidden but still exists.
QPointer<CConfirmAuthorityDialog> g_current;
}

CConfirmAuthorityDialog::CConfirmAuthorityDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Confirm Authority");
    setObjectName(QString("IDD_%1").arg(IDD_CONFIRM_AUTHORITY));
    m_editUser = new QLineEdit(this);
    m_editUser->setObjectName(QString::number(IDC_AUTHORITY_USER));
    m_editUser->setMaxLength(AUTHORITY_FIELD_MAX);
    m_editPassword = new QLineEdit(this);
    m_editPassword->setObjectName(QString::number(IDC_AUTHORITY_PASSWORD));
    m_editPassword->setMaxLength(AUTHORITY_FIELD_MAX);
    m_editPassword->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow("User name :", m_editUser);
    form->addRow("Password :", m_editPassword);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("CANCEL", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CConfirmAuthorityDialog::DoModal() {
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

QLineEdit* CConfirmAuthorityDialog::Field(int id) const {
    // Any other id gives null.
    return id == IDC_AUTHORITY_USER ? m_editUser : id == IDC_AUTHORITY_PASSWORD ? m_editPassword : nullptr;
}

CConfirmAuthorityDialog* CConfirmAuthorityDialog::Current() {
    return g_current.data();
}

void CConfirmAuthorityDialog::showEvent(QShowEvent* event) {
    g_current = this;
    QDialog::showEvent(event);
}

void CConfirmAuthorityDialog::done(int result) {
    if (result == QDialog::Accepted) {
        // The texts are copied only on accept, so cancelling leaves m_strUserName and
        // m_strPassword as they were.
        m_strUserName = m_editUser->text();
        m_strPassword = m_editPassword->text();
    }
    // The password field is emptied however the window ends, so showing it again never displays
    // the last password.
    m_editPassword->clear();
    QDialog::done(result);
}
