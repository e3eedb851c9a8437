/*
 * Builds a fixed-size dialog with one label and one address box for a single alarm recipient. The
 * caller fills m_strLabel and m_strAddress before DoModal, and showEvent copies them into the
 * controls. OK copies the box back into m_strAddress only after the address's stored form passes
 * the slot-size check; otherwise the dialog stays open.
 */
#include "settings/network/CMailAccountEditDialog.h"

#include "core/config/SysCfgRecords.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "settings/network/MailAddressForm.h"
#include "settings/pages/PageControls.h"
#include "widgets/InputRules.h"

using namespace pagectl;

CMailAccountEditDialog::CMailAccountEditDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Mail Account Edit"));
    setFixedSize(360, 110);
    m_pLabel = Label(this, QString(), {15, 20, 60, 22}, 1274);
    m_pAddress = Edit(this, 1040, {80, 20, 265, 22});
    // The box takes at most 63 bytes, but OnOK still checks the longer stored form. For example,
    // "ab@x" is stored as "ab <ab@x>", which is 9 bytes instead of 4.
    inputrules::LimitTextBytes(m_pAddress, 63);
    auto* ok = Button(this, 1, QStringLiteral("OK"), {170, 70, 80, 26});
    ok->setDefault(true); // Enter confirms, as in every dialog
    auto* cancel = Button(this, 2, QStringLiteral("CANCEL"), {265, 70, 80, 26});
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CMailAccountEditDialog::showEvent(QShowEvent* event) {
    // The copy happens here rather than in the constructor, because the caller sets both strings
    // after construction.
    m_pLabel->setText(Qt8(m_strLabel));
    inputrules::RewriteBox(m_pAddress, Qt8(m_strAddress));
    QDialog::showEvent(event);
}

void CMailAccountEditDialog::OnOK() {
    const std::string address = Std(m_pAddress->text());
    // A slot holds the stored form with its terminator: refuse what cannot fit.
    if (FormatMailAddress(address, 0).size() > static_cast<size_t>(kAlarmMailSize - 1)) {
        platform::ShowMessageId(IDS_MAIL_ADDRESS_TOO_LONG);
        return;
    }
    m_strAddress = address;
    accept();
}

int CMailAccountEditDialog::DoModal() {
    return exec();
}
