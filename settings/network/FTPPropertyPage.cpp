/*
 * Shows and edits the one FTP destination: server, user, password, port and directory.
 * OnInitDialog loads these from g_lpApp->m_SysCfgFTP, and UpdateData moves them between the
 * members and the boxes. OnPortChange keeps the port box a plain number in range as the text
 * changes, and OnKillActive refuses to leave the page while the port box is empty. GetValues hands
 * the taken values on, and the password is passed to WipeText when it is replaced, when the page
 * is destroyed and in the destructor.
 */
#include "settings/network/FTPPropertyPage.h"

#include "core/config/SysCfgFieldText.h"
#include "core/session/App_Struct.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/config/LoadedValues.h"
#include "settings/pages/PageControls.h"
#include "widgets/InputRules.h"

using namespace pagectl;

namespace {
// These are the byte limits of the boxes. A loaded field longer than its limit is cleared, not
// cut.
constexpr size_t kServerMax = 31, kUserMax = 15, kPasswordMax = 15, kDirectoryMax = 31;
} // namespace

FTPPropertyPage::FTPPropertyPage() : CSettingsPage(271, "FTP") {}

FTPPropertyPage::~FTPPropertyPage() {
    WipeText(m_strFTPPassword);
}

BOOL FTPPropertyPage::OnInitDialog() {
    const int lx = 40, ex = 150, w = 220, h = 22;
    Label(this, QStringLiteral("Server  : "), {lx, 40, 100, h});
    m_pServer = Edit(this, 1283, {ex, 40, w, h});
    Label(this, QStringLiteral("UserName : "), {lx, 76, 100, h});
    m_pUser = Edit(this, 1040, {ex, 76, w, h});
    Label(this, QStringLiteral("Password : "), {lx, 112, 100, h});
    m_pPassword = Edit(this, 1043, {ex, 112, w, h}, true);
    Label(this, QStringLiteral("Port : "), {lx, 148, 100, h});
    m_pPort = Edit(this, 1042, {ex, 148, 80, h});
    Label(this, QStringLiteral("Directory :"), {lx, 184, 100, h});
    m_pDirectory = Edit(this, 1285, {ex, 184, w, h});
    inputrules::LimitTextBytes(m_pServer, kServerMax);
    inputrules::LimitTextBytes(m_pUser, kUserMax);
    inputrules::LimitTextBytes(m_pPassword, kPasswordMax);
    inputrules::LimitTextBytes(m_pDirectory, kDirectoryMax);
    connect(m_pPort, &QLineEdit::textChanged, this, [this] { OnPortChange(); });

    // A loaded text too long for its box (a field without its terminator) shows empty.
    const SYSCFG_FTP& ftp = g_lpApp->m_SysCfgFTP;
    m_strFTPServer = FieldText(ftp.szFTPServer);
    if (m_strFTPServer.size() > kServerMax)
        m_strFTPServer.clear();
    m_strFTPUser = FieldText(ftp.szFTPUser);
    if (m_strFTPUser.size() > kUserMax)
        m_strFTPUser.clear();
    m_strFTPPassword = FieldText(ftp.szFTPPassword);
    if (m_strFTPPassword.size() > kPasswordMax)
        m_strFTPPassword.clear();
    m_strFTPDirectory = FieldText(ftp.szFTPDirectory);
    if (m_strFTPDirectory.size() > kDirectoryMax)
        m_strFTPDirectory.clear();
    // The port is loaded as stored; the rule in OnPortChange runs on it when UpdateData fills the
    // box.
    m_uFTPPort = ftp.wFTPPort;
    UpdateData(FALSE);
    return TRUE;
}

void FTPPropertyPage::UpdateData(BOOL fSaveAndValidate) {
    if (fSaveAndValidate) {
        m_strFTPServer = Std(m_pServer->text());
        m_strFTPUser = Std(m_pUser->text());
        // The previous password goes to WipeText before it is replaced, as in GetValues and
        // OnDestroyPage.
        WipeText(m_strFTPPassword);
        m_strFTPPassword = Std(m_pPassword->text());
        m_strFTPDirectory = Std(m_pDirectory->text());
        // This range is 0 to 65535, while OnPortChange requires 1 to 65535; an empty box leaves
        // m_uFTPPort unchanged.
        const inputrules::NumberResult n = inputrules::ReadClampedNumber(m_pPort->text(), 0, 65535);
        if (!n.empty)
            m_uFTPPort = static_cast<UINT>(n.value);
        return;
    }
    inputrules::RewriteBox(m_pServer, Qt8(m_strFTPServer));
    inputrules::RewriteBox(m_pUser, Qt8(m_strFTPUser));
    inputrules::RewriteBox(m_pPassword, Qt8(m_strFTPPassword));
    inputrules::RewriteBox(m_pDirectory, Qt8(m_strFTPDirectory));
    // Filling the port box runs its rule, as typing does: a stored 0 brings 4054.
    m_pPort->setText(QString::number(m_uFTPPort));
}

void FTPPropertyPage::OnPortChange() {
    const QString text = m_pPort->text();
    // Empty text is left alone so the box can be cleared while typing; OnKillActive catches it
    // when the page is left.
    if (text.isEmpty())
        return;
    const QString digits = inputrules::DigitsOnly(text);
    // Text with no digits at all is left as typed and the port is not changed.
    if (digits.isEmpty())
        return;
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(digits, 1, 65535);
    // When ReadClampedNumber reports that it had to clamp, the message is shown and the port falls
    // back to 21.
    if (n.clamped) {
        platform::ShowMessageId(IDS_PORT_WRONG);
        m_uFTPPort = 21;
    } else {
        m_uFTPPort = static_cast<UINT>(n.value);
    }
    // Writes the port back as a plain number, so non-digit characters just typed disappear from
    // the box.
    inputrules::RewriteBox(m_pPort, QString::number(m_uFTPPort));
}

BOOL FTPPropertyPage::OnKillActive() {
    // m_pPort is null before OnInitDialog has run; in that case only the base check decides.
    if (m_pPort && m_pPort->text().isEmpty()) {
        platform::ShowMessageId(IDS_TYPE_PORT);
        return FALSE;
    }
    return CSettingsPage::OnKillActive();
}

void FTPPropertyPage::GetValues(FTPPageValues& values) {
    UpdateData(TRUE);
    values.strServer = m_strFTPServer;
    values.strUser = m_strFTPUser;
    // The caller's old password goes to WipeText before it is overwritten.
    WipeText(values.strPassword);
    values.strPassword = m_strFTPPassword;
    values.strDirectory = m_strFTPDirectory;
    // Every path that sets m_uFTPPort reads at most 65535, so the value fits the WORD.
    values.wPort = static_cast<WORD>(m_uFTPPort);
}

void FTPPropertyPage::OnDestroyPage() {
    WipeText(m_strFTPPassword);
    // Also empties the box, so the password does not stay in the control.
    if (m_pPassword)
        m_pPassword->clear();
}
