/*
 * Edits the two RS485 peripherals: baud rate, ID and model for each. OnInitDialog loads them from
 * the PERI bytes: the model type at 0x02/0x03, a four-byte baud value at 0x04 and 0x08, and the ID
 * at 0x0c/0x0d. OnKillActive refuses to leave the page while an ID box holds no number of 0..255.
 * GetValues reads the controls and falls back to the loaded values where nothing usable was
 * chosen.
 */
#include "settings/system/CPeripheralPage.h"

#include <cstring>
#include <optional>

#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/config/LoadedValues.h"
#include "settings/pages/PageControls.h"
#include "widgets/InputRules.h"

using namespace pagectl;

namespace {

// GetValues stores the list position, not the rate, so the order of these entries is the value
// written.
const QStringList kBauds = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};
// DeviceTypeToListIndex maps a PERI type to a position in this list, and GetValues stores that
// position back, so the order matters here as well.
const QStringList kModels = {"CAMERA",   "1CH DVR", "4CH DVR(FULL)", "4CH DVR(BASIC)", "4CH DMR", "9CH DMR",
                             "16CH DMR", "4CH DQR", "PTZ(NORMAL)",   "4CH MPEG2 DVR",  "PTZ(P-D)"};


// An ID box: digits only; its range is checked when the page is left or applied.
QLineEdit* IdEdit(QWidget* parent, int id, QRect r) {
    QLineEdit* e = Edit(parent, id, r);
    // Nine digits keep any typed number inside int range, so toInt fails only on an empty box.
    e->setMaxLength(9);
    QObject::connect(e, &QLineEdit::textEdited, e,
                     [e] { inputrules::RewriteBox(e, inputrules::DigitsOnly(e->text())); });
    return e;
}

// The ID a box holds, when it is a number of 0..255.
std::optional<int> IdOf(const QLineEdit* box) {
    bool ok = false;
    // An empty box gives ok false. For example, "256" parses as 256 and is rejected, while "007"
    // gives 7.
    const int v = box->text().toInt(&ok);
    if (!ok || v < 0 || v > 255)
        return std::nullopt;
    return v;
}

} // namespace

CPeripheralPage::CPeripheralPage() : CSettingsPage(275, "Peripheral") {}

BOOL CPeripheralPage::OnInitDialog() {
    const int h = 22;
    // Device 1's group starts at y=20 and device 2's at y=170. The labels at y+28, y+62 and y+96
    // line up with the controls at 48/82/116 and 198/232/266.
    for (int d = 0; d < 2; ++d) {
        const int y = 20 + d * 150;
        Group(this, d == 0 ? QStringLiteral("Device 1") : QStringLiteral("Device 2"), {20, y, 420, 135});
        Label(this, QStringLiteral("Baud Rate :"), {40, y + 28, 100, h});
        Label(this, QStringLiteral("ID :"), {40, y + 62, 100, h});
        Label(this, QStringLiteral("Model :"), {40, y + 96, 100, h});
    }
    m_pBaud1 = Combo(this, 1301, {150, 48, 150, 22}, kBauds);
    m_pID1 = IdEdit(this, 1040, {150, 82, 60, 22});
    m_pModel1 = Combo(this, 1302, {150, 116, 150, 22}, kModels);
    m_pBaud2 = Combo(this, 1304, {150, 198, 150, 22}, kBauds);
    m_pID2 = IdEdit(this, 1041, {150, 232, 60, 22});
    m_pModel2 = Combo(this, 1303, {150, 266, 150, 22}, kModels);

    const SYSCFG_PERI& peri = g_lpApp->m_SysCfgPERI;
    m_iID1 = peri.bytes[0x0c];
    m_iID2 = peri.bytes[0x0d];
    m_iModel1 = DeviceTypeToListIndex(peri.bytes[0x02]);
    m_iModel2 = DeviceTypeToListIndex(peri.bytes[0x03]);
    // Device i's baud value is the four bytes at 0x04+4i: 0x04..0x07 for device 1 and 0x08..0x0B
    // for device 2. memcpy reads them without an aligned access.
    auto baudAt = [&](int i) {
        int32_t v = 0;
        std::memcpy(&v, peri.bytes + 0x04 + 4 * i, 4);
        return static_cast<int>(BaudRateToIndex(v));
    };
    m_iBaud1 = baudAt(0);
    m_iBaud2 = baudAt(1);
    // A -1 position leaves the list with no choice, and GetValues then keeps the loaded value.
    m_pBaud1->setCurrentIndex(m_iBaud1);
    m_pBaud2->setCurrentIndex(m_iBaud2);
    m_pModel1->setCurrentIndex(m_iModel1);
    m_pModel2->setCurrentIndex(m_iModel2);
    inputrules::RewriteBox(m_pID1, QString::number(m_iID1));
    inputrules::RewriteBox(m_pID2, QString::number(m_iID2));
    return TRUE;
}

bool CPeripheralPage::IdsValid() {
    // The boxes are checked in order, so the first bad box gets the message and the focus. A box
    // not yet created is skipped.
    for (QLineEdit* box : {m_pID1, m_pID2}) {
        if (box && !IdOf(box)) {
            platform::ShowMessageId(IDS_BYTE_OUT_OF_RANGE);
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    return true;
}

BOOL CPeripheralPage::OnKillActive() {
    // Returning FALSE keeps this page active until both IDs are in range.
    if (!IdsValid())
        return FALSE;
    return CSettingsPage::OnKillActive();
}

void CPeripheralPage::GetValues(PeripheralPageValues& values) {
    const LoadedValues_Struct& loaded = Loaded();
    // APPLY checks the IDs first (IdsValid); a box that still holds no ID
    // keeps the one the device holds.
    m_iID1 = IdOf(m_pID1).value_or(static_cast<int>(loaded.dwPeri1ID));
    m_iID2 = IdOf(m_pID2).value_or(static_cast<int>(loaded.dwPeri2ID));
    m_iBaud1 = m_pBaud1->currentIndex();
    m_iBaud2 = m_pBaud2->currentIndex();
    m_iModel1 = m_pModel1->currentIndex();
    m_iModel2 = m_pModel2->currentIndex();
    values.dwPeri1ID = static_cast<DWORD>(m_iID1);
    values.dwPeri2ID = static_cast<DWORD>(m_iID2);
    // A negative position means nothing is chosen in the list; the value the device held is kept.
    values.dwPeri1Model = m_iModel1 < 0 ? loaded.dwPeri1Model : static_cast<DWORD>(m_iModel1);
    values.dwPeri2Model = m_iModel2 < 0 ? loaded.dwPeri2Model : static_cast<DWORD>(m_iModel2);
    values.dwPeri1Baud = m_iBaud1 < 0 ? loaded.dwPeri1Baud : static_cast<DWORD>(m_iBaud1);
    values.dwPeri2Baud = m_iBaud2 < 0 ? loaded.dwPeri2Baud : static_cast<DWORD>(m_iBaud2);
}
