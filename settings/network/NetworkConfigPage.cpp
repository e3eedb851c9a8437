/*
 * Builds and runs the Network settings page. OnInitDialog lays out the controls, reads the
 * device's IP section and one of two PPPoE structures from g_lpApp (chosen by firmware version)
 * and fills the boxes. The three IP type buttons then keep m_bIPType and the shared
 * g_bSelectedIPType in step and switch which controls are enabled or shown. Port edits are clamped
 * and flagged, OnKillActive refuses to leave the page while the port box is empty, and GetValues
 * gathers everything for the writer. The PPPoE password text is wiped on each replacement, on page
 * destroy and in the destructor.
 */
#include "settings/network/NetworkConfigPage.h"

#include "core/config/SysCfgFieldText.h"
#include "core/config/TextHelpers.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/config/LoadedValues.h"
#include "settings/pages/PageControls.h"
#include "widgets/CIPAddressCtrl.h"
#include "widgets/InputRules.h"

using namespace pagectl;

// Stays 0 (static) until a Network page loads or changes it; a page of the K77S family never sets
// it.
BYTE g_bSelectedIPType = 0;

namespace {

// Packs the four bytes with the first one highest: {192, 168, 1, 10} gives 0xC0A8010A.
DWORD AddressOf(const uint8_t (&b)[4]) {
    return DWORD(b[0]) << 24 | DWORD(b[1]) << 16 | DWORD(b[2]) << 8 | DWORD(b[3]);
}

// True unless CompareVersion answers 2 for this threshold against the device's firmware version;
// PPPoELimit and the bit rate check both rest on it.
bool AtLeast(const char* threshold) {
    return CompareVersion(threshold, g_lpApp->str_FWVersion.Get()) != 2;
}

} // namespace

NetworkConfigPage::NetworkConfigPage() : CSettingsPage(256, "Network") {}

NetworkConfigPage::~NetworkConfigPage() {
    WipeText(m_strPPPoEPassword);
}

// A K87R-family device at firmware "1052" or later, or any other model at "1007" or later, gets 31
// bytes, else 15. OnInitDialog also reads 31 as the sign that the newer PPPoE structure holds the
// account.
size_t NetworkConfigPage::PPPoELimit() const {
    const std::string product = g_lpApp->str_ProductID.Get();
    const bool newer = IsModelK87RFamily(product) ? AtLeast("1052") : AtLeast("1007");
    return newer ? 31 : 15;
}

BOOL NetworkConfigPage::OnInitDialog() {
    const int h = 22;
    m_pAddressLabels[0] = Label(this, QStringLiteral("Server IP :"), {30, 30, 100, h});
    m_ctrlServerIP = new CIPAddressCtrl(this);
    m_ctrlServerIP->setObjectName(QStringLiteral("1248"));
    m_ctrlServerIP->setGeometry(140, 30, 150, h);
    m_pAddressLabels[1] = Label(this, QStringLiteral("Gateway :"), {30, 62, 100, h});
    m_ctrlGateway = new CIPAddressCtrl(this);
    m_ctrlGateway->setObjectName(QStringLiteral("1249"));
    m_ctrlGateway->setGeometry(140, 62, 150, h);
    m_pAddressLabels[2] = Label(this, QStringLiteral("Net Mask :"), {30, 94, 100, h});
    m_ctrlNetMask = new CIPAddressCtrl(this);
    m_ctrlNetMask->setObjectName(QStringLiteral("1250"));
    m_ctrlNetMask->setGeometry(140, 94, 150, h);
    m_pPortLabel = Label(this, QStringLiteral("Web Port :"), {30, 126, 100, h});
    m_pPort = Edit(this, 1040, {140, 126, 80, h});
    m_pBitRateLabel = Label(this, QStringLiteral("Bit Rate :"), {30, 158, 100, h});
    m_pBitRate = Combo(this, 1526, {140, 158, 120, h},
                       {QStringLiteral("256 Kbits"), QStringLiteral("512 Kbits"), QStringLiteral("640 Kbits"),
                        QStringLiteral(" 1   Mbits"), QStringLiteral("   MAX")});
    m_pTypeGroup = Group(this, QStringLiteral("IP TYPE"), {310, 20, 130, 120});
    m_pStatic = Radio(this, 1252, QStringLiteral("    Static IP"), {320, 45, 115, h});
    m_pPPPoE = Radio(this, 1253, QStringLiteral("    PPPOE"), {320, 75, 115, h});
    m_pDHCP = Radio(this, 1254, QStringLiteral("    DHCP"), {320, 105, 115, h});
    m_pPPPoEGroup = Group(this, QStringLiteral("PPPOE"), {20, 200, 420, 100});
    m_pUserLabel = Label(this, QStringLiteral("User Name :"), {40, 225, 100, h});
    m_pUser = Edit(this, 1043, {150, 225, 250, h});
    m_pPasswordLabel = Label(this, QStringLiteral("Password :"), {40, 260, 100, h});
    m_pPassword = Edit(this, 1044, {150, 260, 250, h}, true);

    connect(m_pStatic, &QRadioButton::clicked, this, [this] { OnStaticIP(); });
    connect(m_pPPPoE, &QRadioButton::clicked, this, [this] { OnPPPoE(); });
    connect(m_pDHCP, &QRadioButton::clicked, this, [this] { OnDHCP(); });
    connect(m_pPort, &QLineEdit::textEdited, this, [this] { OnPortEdited(); });
    // Both PPPoE boxes take at most PPPoELimit() UTF-8 bytes while the operator types.
    inputrules::LimitTextBytes(m_pUser, PPPoELimit());
    inputrules::LimitTextBytes(m_pPassword, PPPoELimit());

    const App_Struct& app = *g_lpApp;
    const std::string product = app.str_ProductID.Get();
    const SYSCFG_IP& ip = app.m_SysCfgIP;
    m_bIPType = ip.bIPType;
    m_wStoredPort = ip.wWebPort;
    m_iWeb_Port = ip.wWebPort;
    // newer picks which stored structure the account is read from: m_SysCfgPPPOE or
    // m_SysCfgPPPOEOld.
    const bool newer = PPPoELimit() == 31;
    m_strPPPoEUser =
        newer ? FieldText(app.m_SysCfgPPPOE.szPPPoEUser) : FieldText(app.m_SysCfgPPPOEOld.szPPPoEUser);
    m_strPPPoEPassword = newer ? FieldText(app.m_SysCfgPPPOE.szPPPoEPassword)
                               : FieldText(app.m_SysCfgPPPOEOld.szPPPoEPassword);
    // The stored texts are cut to the same byte limit the boxes enforce, so the boxes never open
    // holding more than could be typed.
    m_strPPPoEUser = inputrules::CutToUtf8Bytes(m_strPPPoEUser, PPPoELimit());
    m_strPPPoEPassword = inputrules::CutToUtf8Bytes(m_strPPPoEPassword, PPPoELimit());

    if (IsModelK77SFamily(product)) {
        // The small servers' network is not set from here: the page shows nothing.
        for (QWidget* w : findChildren<QWidget*>())
            w->hide();
    } else {
        // The shared IP type is seeded from the device only here; the button handlers update it
        // afterwards.
        g_bSelectedIPType = m_bIPType;
        ShowIPType(m_bIPType);
        m_ctrlServerIP->SetAddress(AddressOf(ip.bIPAddress));
        m_ctrlGateway->SetAddress(AddressOf(ip.bGateway));
        m_ctrlNetMask->SetAddress(AddressOf(ip.bNetMask));
        // The bit rate row shows on every model except K32R and K87R-family devices below firmware
        // "3000". Where it is hidden, m_iBitRate keeps -1.
        const bool bitRate = !IsModelK32R(product) && !(IsModelK87RFamily(product) && !AtLeast("3000"));
        if (bitRate) {
            // The combo has five items, so a stored rate above 4 shows as 4, the "MAX" item.
            m_iBitRate = ip.bBitRate > 4 ? 4 : ip.bBitRate;
        } else {
            Show({m_pBitRateLabel, m_pBitRate}, false);
        }
    }
    // The box shows the port the device holds; the typing rule applies to
    // what the operator types, so a stored port above 9999 stays as it is.
    inputrules::RewriteBox(m_pPort, QString::number(m_iWeb_Port));
    inputrules::RewriteBox(m_pUser, Qt8(m_strPPPoEUser));
    inputrules::RewriteBox(m_pPassword, Qt8(m_strPPPoEPassword));
    // With -1 (row hidden, or K77S family) the combo shows no selection.
    m_pBitRate->setCurrentIndex(m_iBitRate);
    return TRUE;
}

// Any type other than 0 or 2 shows as PPPoE. The address controls stay visible but are enabled
// only for a static address, and the PPPoE group and its boxes show only for PPPoE.
void NetworkConfigPage::ShowIPType(int type) {
    const bool isStatic = type == 0;
    const bool isDhcp = type == 2;
    const bool isPPPoE = !isStatic && !isDhcp;
    m_pStatic->setChecked(isStatic);
    m_pPPPoE->setChecked(isPPPoE);
    m_pDHCP->setChecked(isDhcp);
    Enable({m_pAddressLabels[0], m_pAddressLabels[1], m_pAddressLabels[2], m_ctrlServerIP, m_ctrlGateway,
            m_ctrlNetMask},
           isStatic);
    Show({m_pPPPoEGroup, m_pUserLabel, m_pPasswordLabel, m_pUser, m_pPassword}, isPPPoE);
}

// Each button handler sets the page's type and the shared global to the same value before
// refreshing the controls, so the DDNS page sees the choice before GetValues runs.
void NetworkConfigPage::OnStaticIP() {
    m_bIPType = 0;
    g_bSelectedIPType = 0;
    ShowIPType(0);
}

void NetworkConfigPage::OnPPPoE() {
    m_bIPType = 1;
    g_bSelectedIPType = 1;
    ShowIPType(1);
}

void NetworkConfigPage::OnDHCP() {
    m_bIPType = 2;
    g_bSelectedIPType = 2;
    ShowIPType(2);
}

// An empty box returns without setting the flag, which leaves the complaint to OnKillActive.
// Otherwise the number is read with bounds 1 and 9999, kept in m_iWeb_Port and written back, so
// the box shows exactly the value GetValues will send.
void NetworkConfigPage::OnPortEdited() {
    const QString text = m_pPort->text();
    if (text.isEmpty())
        return;
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(text, 1, 9999);
    if (n.empty)
        return;
    m_iWeb_Port = static_cast<int>(n.value);
    m_fPortEdited = true;
    inputrules::RewriteBox(m_pPort, QString::number(m_iWeb_Port));
}

BOOL NetworkConfigPage::OnKillActive() {
    // Skipped for the K77S family, whose controls are all hidden.
    if (m_pPort && !IsModelK77SFamily(g_lpApp->str_ProductID.Get()) && m_pPort->text().isEmpty()) {
        platform::ShowMessageId(IDS_TYPE_PORT);
        return FALSE;
    }
    return CSettingsPage::OnKillActive();
}

void NetworkConfigPage::GetValues(NetworkPageValues& values) {
    DWORD address = 0;
    m_ctrlServerIP->GetAddress(address);
    values.dwIPAddress = address;
    m_ctrlGateway->GetAddress(address);
    values.dwGateway = address;
    m_ctrlNetMask->GetAddress(address);
    values.dwNetMask = address;
    // An unedited port sends m_wStoredPort unchanged, even when it is above 9999.
    values.dwWebPort = m_fPortEdited ? static_cast<DWORD>(m_iWeb_Port) : m_wStoredPort;
    values.bIPType = m_bIPType;
    m_iBitRate = m_pBitRate->currentIndex();
    // A combo with no selection (-1) is sent as 0.
    values.dwBitRate = m_iBitRate < 0 ? 0 : static_cast<DWORD>(m_iBitRate);
    m_strPPPoEUser = Std(m_pUser->text());
    // The page's previous password text is wiped before the box's text replaces it, and the
    // caller's previous password in values is wiped the same way.
    WipeText(m_strPPPoEPassword);
    m_strPPPoEPassword = Std(m_pPassword->text());
    values.strPPPoEUser = m_strPPPoEUser;
    WipeText(values.strPPPoEPassword);
    values.strPPPoEPassword = m_strPPPoEPassword;
}

// The box is cleared too, so the password text does not stay in the widget after the page is torn
// down.
void NetworkConfigPage::OnDestroyPage() {
    WipeText(m_strPPPoEPassword);
    if (m_pPassword)
        m_pPassword->clear();
}
