/*
 * Builds the Mail page: SMTP server, sender, an optional login, and a list of alarm recipients.
 * OnInitDialog reads g_lpApp->m_SysCfgSMTP, joins a sender of exactly 15 bytes with a continuation
 * field chosen by model and firmware, and lists each non-empty recipient slot in its plain address
 * form. ADD, DELETE and EDIT change only the list rows, m_bAccountCount and m_fAccountsChanged.
 * GetValues takes the boxes, converts each row back to the stored form and hands everything on.
 * The login password goes to WipeText when it is replaced and when the page is destroyed.
 */
#include "settings/network/MailPropertyPage.h"

#include "core/config/SysCfgFieldText.h"
#include "core/config/TextHelpers.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "services/config/LoadedValues.h"
#include "settings/network/CMailAccountEditDialog.h"
#include "settings/network/MailAddressForm.h"
#include "settings/pages/PageControls.h"
#include "widgets/InputRules.h"

using namespace pagectl;

namespace {

// SystemShared: the two-channel server from "1010" keeps its title in the
// second half of the SYSTEM continuation area, so a sender continues there
// for 15 bytes only.
enum class Continuation { None, Sntp, System, SystemShared };

// Chooses where a sender longer than 15 bytes continues, based on the product and firmware. Each
// branch takes its continuation when CompareVersion with its version does not return 2. The K32R
// "1010" test comes before the general K32R test, so a K32R that fails it still gets the "1003"
// test.
Continuation ContinuationField() {
    const std::string product = g_lpApp->str_ProductID.Get();
    const std::string fw = g_lpApp->str_FWVersion.Get();
    // The K87R family always returns here and never reaches the K32R tests.
    if (IsModelK87RFamily(product))
        return CompareVersion("1027", fw) != 2 ? Continuation::Sntp : Continuation::None;
    if (IsModelK32R(product) && CompareVersion("1010", fw) != 2)
        return Continuation::SystemShared;
    if (IsModelK32R(product) || IsModelK77SFamily(product) || IsModelK40T(product))
        return CompareVersion("1003", fw) != 2 ? Continuation::System : Continuation::None;
    return Continuation::None;
}

} // namespace

MailPropertyPage::MailPropertyPage() : CSettingsPage(269, "Mail") {}

MailPropertyPage::~MailPropertyPage() {
    WipeText(m_strVerifyPassword);
}

std::string MailPropertyPage::FormatAddress(const std::string& text, int mode) {
    return FormatMailAddress(text, mode);
}

// The limit is 15 bytes with no continuation, 30 for the shared area (15 + 15), and 42 for Sntp
// and System.
size_t MailPropertyPage::SenderLimit() {
    switch (ContinuationField()) {
    case Continuation::None:
        return 15;
    case Continuation::SystemShared:
        return 30;
    default:
        return 42;
    }
}

BOOL MailPropertyPage::OnInitDialog() {
    const int h = 22;
    Label(this, QStringLiteral("Server :"), {20, 20, 90, h});
    m_pServer = Edit(this, 1044, {120, 20, 310, h});
    Label(this, QStringLiteral("Mail from :"), {20, 52, 90, h});
    m_pFrom = Edit(this, 1045, {120, 52, 310, h});
    Group(this, QStringLiteral("Verify Password"), {20, 84, 420, 90});
    m_pYes = Radio(this, 1268, QStringLiteral("Yes"), {35, 106, 60, h});
    m_pNo = Radio(this, 1269, QStringLiteral("No"), {35, 138, 60, h});
    Label(this, QStringLiteral("User :"), {110, 106, 80, h});
    m_pUser = Edit(this, 1042, {190, 106, 230, h});
    Label(this, QStringLiteral("Password :"), {110, 138, 80, h});
    m_pPassword = Edit(this, 1043, {190, 138, 230, h}, true);
    Group(this, QStringLiteral("Modify alarm email address "), {20, 182, 420, 170});
    m_lcAccounts = ReportList(this, 1267, {35, 204, 300, 136}, {{Text(3014), 300}});
    auto* add = Button(this, 1118, QStringLiteral("ADD"), {345, 204, 80, 26});
    auto* del = Button(this, 1117, QStringLiteral("DELETE"), {345, 240, 80, 26});
    auto* edit = Button(this, 1119, QStringLiteral("EDIT"), {345, 276, 80, 26});

    inputrules::LimitTextBytes(m_pServer, 63);
    // The sender box limit follows the same model and firmware choice used when loading.
    inputrules::LimitTextBytes(m_pFrom, SenderLimit());
    inputrules::LimitTextBytes(m_pUser, 31);
    inputrules::LimitTextBytes(m_pPassword, 31);
    connect(m_pYes, &QRadioButton::clicked, this, [this] { OnYes(); });
    connect(m_pNo, &QRadioButton::clicked, this, [this] { OnNo(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(del, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });

    const App_Struct& app = *g_lpApp;
    const SYSCFG_SMTP& smtp = app.m_SysCfgSMTP;
    m_strMailFrom = FieldText(smtp.szMailFrom);
    std::string continuation;
    // The continuation comes from another section's field: the SNTP server name for Sntp, or the
    // SYSTEM extension for System. SystemShared reads the same SYSTEM field but passes 16 to
    // FieldText.
    switch (ContinuationField()) {
    case Continuation::Sntp:
        continuation = FieldText(app.m_SysCfgSNTP.szSNTPServer);
        break;
    case Continuation::System:
        continuation = FieldText(app.m_SysCfgSYSTEM.szMailFromExt);
        break;
    case Continuation::SystemShared:
        continuation = FieldText(app.m_SysCfgSYSTEM.szMailFromExt, 16);
        break;
    case Continuation::None:
        break;
    }
    // Only a sender that exactly fills its 15 bytes is joined. For example, 15 bytes plus a
    // 10-byte continuation gives 25 bytes, which is then cut to SenderLimit.
    if (!continuation.empty() && m_strMailFrom.size() == 15)
        m_strMailFrom += continuation;
    // The sender is cut by UTF-8 bytes to the same limit the sender box applies.
    m_strMailFrom = inputrules::CutToUtf8Bytes(m_strMailFrom, SenderLimit());
    m_strSMTPServer = FieldText(smtp.szSMTPServer);
    m_strVerifyPassword = FieldText(smtp.szVerifyPassword);
    m_strVerifyUser = FieldText(smtp.szVerifyUser);
    m_bVerify = smtp.bMailVerify;
    // Verification on is stored as 2 and off as 0. Any other stored value checks neither radio but
    // still enables the login boxes.
    m_pYes->setChecked(m_bVerify == 2);
    m_pNo->setChecked(m_bVerify == 0);
    Enable({m_pUser, m_pPassword}, m_bVerify != 0);

    m_bAccountCount = 0;
    // Empty slots are skipped, so the rows are packed together and row i need not match slot i.
    for (int i = 0; i < kAlarmMailSlots; ++i) {
        if (smtp.szAlarmMail[i][0] == 0)
            continue;
        auto* row = new QTreeWidgetItem(m_lcAccounts);
        // Rows show the plain address (mode 1); GetValues converts them back to the stored form.
        row->setText(0, Qt8(FormatAddress(FieldText(smtp.szAlarmMail[i]), 1)));
        ++m_bAccountCount;
    }
    UpdateData(FALSE);
    return TRUE;
}

void MailPropertyPage::UpdateData(BOOL fSaveAndValidate) {
    if (fSaveAndValidate) {
        m_strMailFrom = Std(m_pFrom->text());
        m_strSMTPServer = Std(m_pServer->text());
        m_strVerifyUser = Std(m_pUser->text());
        WipeText(m_strVerifyPassword);
        m_strVerifyPassword = Std(m_pPassword->text());
        return;
    }
    inputrules::RewriteBox(m_pFrom, Qt8(m_strMailFrom));
    inputrules::RewriteBox(m_pServer, Qt8(m_strSMTPServer));
    inputrules::RewriteBox(m_pUser, Qt8(m_strVerifyUser));
    inputrules::RewriteBox(m_pPassword, Qt8(m_strVerifyPassword));
}

void MailPropertyPage::OnYes() {
    m_bVerify = 2;
    m_pYes->setChecked(true);
    m_pNo->setChecked(false);
    Enable({m_pUser, m_pPassword}, true);
}

void MailPropertyPage::OnNo() {
    m_bVerify = 0;
    m_pNo->setChecked(true);
    m_pYes->setChecked(false);
    Enable({m_pUser, m_pPassword}, false);
}

void MailPropertyPage::OnAdd() {
    // The limit is checked against the list's rows, not against m_bAccountCount.
    if (m_lcAccounts->topLevelItemCount() >= kAlarmMailSlots) {
        platform::ShowMessageId(IDS_MAIL_ACCOUNTS_AT_MOST_4);
        return;
    }
    CMailAccountEditDialog dlg(this);
    dlg.m_strLabel = platform::LoadStringText(8329);
    // A cancelled dialog or an empty address adds nothing and leaves the change flag as it was.
    if (dlg.DoModal() != QDialog::Accepted || dlg.m_strAddress.empty())
        return;
    auto* row = new QTreeWidgetItem(m_lcAccounts);
    row->setText(0, Qt8(dlg.m_strAddress));
    ++m_bAccountCount;
    m_fAccountsChanged = TRUE;
}

void MailPropertyPage::OnDelete() {
    const int row = SelectedRow(m_lcAccounts);
    if (row < 0) {
        platform::ShowMessageId(IDS_SELECT_MAIL_TO_DELETE);
        return;
    }
    // takeTopLevelItem removes the row from the list and returns it, and delete frees it.
    delete m_lcAccounts->takeTopLevelItem(row);
    --m_bAccountCount;
    m_fAccountsChanged = TRUE;
}

void MailPropertyPage::OnEdit() {
    const int row = SelectedRow(m_lcAccounts);
    if (row < 0) {
        platform::ShowMessageId(IDS_SELECT_MAIL_TO_EDIT);
        return;
    }
    QTreeWidgetItem* item = m_lcAccounts->topLevelItem(row);
    CMailAccountEditDialog dlg(this);
    dlg.m_strLabel = platform::LoadStringText(8330);
    dlg.m_strAddress = Std(item->text(0));
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    item->setText(0, Qt8(dlg.m_strAddress));
    m_fAccountsChanged = TRUE;
}

void MailPropertyPage::GetValues(MailPageValues& values) {
    UpdateData(TRUE);
    values.strSender = m_strMailFrom;
    values.strSMTPServer = m_strSMTPServer;
    WipeText(values.strVerifyPassword);
    values.strVerifyPassword = m_strVerifyPassword;
    values.strVerifyUser = m_strVerifyUser;
    values.bVerify = m_bVerify;
    // The flag is set by ADD, DELETE and EDIT and is not reset here.
    values.fRecipientsChanged = m_fAccountsChanged;
    values.recipients.clear();
    // Rows beyond kAlarmMailSlots are dropped, and each row is converted with FormatAddress mode
    // 0.
    for (int i = 0; i < m_lcAccounts->topLevelItemCount() && i < kAlarmMailSlots; ++i)
        values.recipients.push_back(FormatAddress(Std(m_lcAccounts->topLevelItem(i)->text(0)), 0));
}

void MailPropertyPage::OnDestroyPage() {
    WipeText(m_strVerifyPassword);
    // Also empties the box, so the password does not stay in the control.
    if (m_pPassword)
        m_pPassword->clear();
}
