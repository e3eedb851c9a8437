/*
 * Shows and edits one row per channel of four 16-entry arrays (device kind, ID, protocol and baud
 * rate) copied from the app's RS485 record. OnInitDialog copies the arrays and lists the first
 * rows, as many as the model allows. "Edit" or a double-click opens CDeviceEditDialog, preloaded
 * through its public members. Only the choices that are valid and that changed are written back,
 * and each one sets m_fChanged. GetValues hands out all 16 entries and the flag. The dialog pushes
 * its members into its controls in showEvent and reads them back in OnOK, so they must be set
 * before DoModal.
 */
#include "settings/system/DevicePage.h"

#include <cstdio>
#include <cstring>

#include "core/session/App_Struct.h"
#include "core/session/ModelChannels.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "settings/pages/PageControls.h"
#include "widgets/InputRules.h"

using namespace pagectl;

namespace {

// Same order as the RATE list in the dialog, so a list index is a position here; both
// BaudRatePosition and EditRow depend on this seven-entry order.
constexpr int32_t kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Prints the row one-based: row 0 with "%2d" gives " 1", row 15 gives "16"; snprintf cuts anything
// longer than 15 characters.
std::string RowNumber(int row, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, row + 1);
    return text;
}

} // namespace

int BaudRatePosition(int32_t baudRate) {
    // Linear search; a rate not in the table, such as 0 in an empty entry, gives -1, and the RATE
    // list then shows no choice.
    for (int i = 0; i < 7; ++i) {
        if (kBaudRates[i] == baudRate)
            return i;
    }
    return -1;
}

CDeviceEditDialog::CDeviceEditDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit"));
    setFixedSize(430, 110);
    const int h = 22;
    Label(this, QStringLiteral("NO."), {15, 12, 40, h});
    Label(this, QStringLiteral("DEVICE"), {60, 12, 90, h});
    Label(this, QStringLiteral("ID"), {155, 12, 50, h});
    Label(this, QStringLiteral("PROTOCOL"), {210, 12, 100, h});
    Label(this, QStringLiteral("RATE"), {315, 12, 100, h});
    // The NO. label and the five editors are filled from the public members only in showEvent, not
    // here.
    m_pNo = Label(this, QString(), {15, 38, 40, h}, 1406);
    m_pKind = Combo(this, 1195, {60, 38, 90, h}, {QStringLiteral("CAMERA"), QStringLiteral("PTZ")});
    m_pID = Edit(this, 1040, {155, 38, 50, h});
    m_pID->setAlignment(Qt::AlignCenter);
    m_pProtocol = Combo(this, 1409, {210, 38, 100, h}, {QStringLiteral("NORMAL"), QStringLiteral("P-D")});
    m_pRate = Combo(this, 1412, {315, 38, 100, h},
                    {QStringLiteral("    2400"), QStringLiteral("    4800"), QStringLiteral("    9600"),
                     QStringLiteral("  19200"), QStringLiteral("  38400"), QStringLiteral("  57600"),
                     QStringLiteral("115200")});
    auto* ok = Button(this, 1, QStringLiteral("OK"), {335, 74, 80, 26});
    ok->setDefault(true); // Enter confirms, as in every dialog
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    // The ID is one byte on the bus: digits only, at most 255.
    connect(m_pID, &QLineEdit::textEdited, this, [this] {
        // Every edit rewrites the box with the number read within 0..255, or empties it when
        // nothing readable is left.
        const inputrules::NumberResult n = inputrules::ReadClampedNumber(m_pID->text(), 0, 255);
        inputrules::RewriteBox(m_pID, n.empty ? QString() : QString::number(n.value));
    });
}

// Runs on each show, so the members set before DoModal reach the controls; an index of -1 leaves
// that list with no current item.
void CDeviceEditDialog::showEvent(QShowEvent* event) {
    m_pNo->setText(Qt8(m_strNo));
    m_pKind->setCurrentIndex(m_iKind);
    m_pProtocol->setCurrentIndex(m_iProtocol);
    m_pRate->setCurrentIndex(m_iRate);
    inputrules::RewriteBox(m_pID, QString::number(m_iID));
    QDialog::showEvent(event);
}

void CDeviceEditDialog::OnOK() {
    // A list with no choice stays -1 here, which EditRow takes as "keep the stored value".
    m_iKind = m_pKind->currentIndex();
    m_iProtocol = m_pProtocol->currentIndex();
    m_iRate = m_pRate->currentIndex();
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(m_pID->text(), 0, 255);
    // An empty ID box saves as 0.
    m_iID = n.empty ? 0 : static_cast<int>(n.value);
    accept();
}

int CDeviceEditDialog::DoModal() {
    // exec reports Accepted only through the accept() in OnOK.
    return exec();
}

DevicePage::DevicePage() : CSettingsPage(320, "Device") {}

BOOL DevicePage::OnInitDialog() {
    m_lcDevices = ReportList(this, 1404, {20, 15, 420, 290},
                             {{QStringLiteral("NO."), 40},
                              {Text(8540), 70},
                              {Text(8541), 30},
                              {Text(8542), 80},
                              {Text(8543), 50}});
    auto* edit = Button(this, 1119, QStringLiteral("Edit"), {360, 312, 80, 26});
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_lcDevices, &QTreeWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });

    // Each array is copied raw from its own offset in the record: 16 bytes each for kind, ID and
    // protocol, and 64 bytes (16 int32) for the rates.
    const SYSCFG_RS485& rs = g_lpApp->m_SysCfgRS485;
    std::memcpy(m_byKind, rs.bytes + 0x1c, 16);
    std::memcpy(m_byID, rs.bytes + 0x0c, 16);
    std::memcpy(m_byProtocol, rs.bytes + 0x2c, 16);
    std::memcpy(m_iBaud, rs.bytes + 0x3c, sizeof m_iBaud);
    // Only the first m_nRows entries are listed, but all 16 are kept and returned by GetValues.
    m_nRows = ChannelPageRows(g_lpApp->str_ProductID.Get());
    for (int i = 0; i < m_nRows; ++i) {
        // Items are appended in order, so topLevelItem(i) is row i, which SetRowTexts relies on.
        new QTreeWidgetItem(m_lcDevices);
        SetRowTexts(i);
    }
    return TRUE;
}

void DevicePage::SetRowTexts(int row) {
    QTreeWidgetItem* item = m_lcDevices->topLevelItem(row);
    // A row with no item, e.g. one past those created, is left alone.
    if (!item)
        return;
    item->setText(0, Qt8(RowNumber(row, "%2d")));
    // Any kind other than 1 reads CAMERA here, while EditRow passes values above 1 to the dialog
    // as "no choice".
    item->setText(1, m_byKind[row] == 1 ? QStringLiteral("PTZ") : QStringLiteral("CAMERA"));
    item->setText(2, QString::number(m_byID[row]));
    item->setText(3, m_byProtocol[row] == 1 ? QStringLiteral("P-D") : QStringLiteral("NORMAL"));
    // Printed unsigned, so a negative stored rate shows as a large number.
    item->setText(4, QString::number(static_cast<uint32_t>(m_iBaud[row])));
}

void DevicePage::OnEdit() {
    const int row = SelectedRow(m_lcDevices);
    // A negative row means no row is selected.
    if (row < 0) {
        platform::ShowMessageId(IDS_NO_ITEM_TO_EDIT);
        return;
    }
    EditRow(row);
}

void DevicePage::OnDoubleClick() {
    const int row = SelectedRow(m_lcDevices);
    if (row >= 0)
        EditRow(row);
}

void DevicePage::EditRow(int row) {
    // Rows past those listed are never edited, even though the arrays hold 16 entries.
    if (row >= m_nRows)
        return;
    CDeviceEditDialog dlg(this);
    dlg.m_strNo = RowNumber(row, "%2d");
    // Values above 1 have no entry in the list, so -1 opens it blank and the check below keeps the
    // stored byte; 0 or 1 preselect.
    dlg.m_iKind = m_byKind[row] <= 1 ? m_byKind[row] : -1;
    dlg.m_iProtocol = m_byProtocol[row] <= 1 ? m_byProtocol[row] : -1;
    dlg.m_iID = m_byID[row];
    // A stored rate outside kBaudRates gives -1, so the rate is likewise kept unless a new one is
    // picked.
    dlg.m_iRate = BaudRatePosition(m_iBaud[row]);
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    // The dialog's ID is already within 0..255, so the byte cast keeps it whole.
    if (dlg.m_iID != m_byID[row]) {
        m_byID[row] = static_cast<BYTE>(dlg.m_iID);
        m_fChanged = TRUE;
    }
    // A list left without a choice keeps what the entry holds.
    if (dlg.m_iKind >= 0 && dlg.m_iKind != m_byKind[row]) {
        m_byKind[row] = static_cast<BYTE>(dlg.m_iKind);
        m_fChanged = TRUE;
    }
    if (dlg.m_iProtocol >= 0 && dlg.m_iProtocol != m_byProtocol[row]) {
        m_byProtocol[row] = static_cast<BYTE>(dlg.m_iProtocol);
        m_fChanged = TRUE;
    }
    // Example: index 6 gives 115200, which is written only if the entry holds something else.
    if (dlg.m_iRate >= 0 && dlg.m_iRate < 7 && kBaudRates[dlg.m_iRate] != m_iBaud[row]) {
        m_iBaud[row] = kBaudRates[dlg.m_iRate];
        m_fChanged = TRUE;
    }
    // m_fChanged is never cleared on this page, so after the first change every accepted edit
    // redraws its row.
    if (m_fChanged)
        SetRowTexts(row);
}

void DevicePage::GetValues(DevicePageValues& values) {
    // The flag covers the whole page, not one row.
    values.fChanged = m_fChanged;
    std::memcpy(values.bDeviceKind, m_byKind, 16);
    std::memcpy(values.bDeviceID, m_byID, 16);
    std::memcpy(values.bProtocol, m_byProtocol, 16);
    std::memcpy(values.iBaudRate, m_iBaud, sizeof m_iBaud);
}
