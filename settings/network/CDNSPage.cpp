/*
 * Builds the DDNS page: the DNS server address, an AUTO box, DDNS on or off, the provider, and the
 * user, password and domain, filled from the app's loaded DNS and SMTP configuration. The device's
 * feature mask decides whether the provider shows as a combo or a fixed label. The AUTO box shows
 * only for one model family with g_bSelectedIPType 2, and this is checked again each time the page
 * becomes active. GetValues copies the controls into DDNSPageValues, and WipeText runs on the
 * password before each overwrite, in OnDestroyPage and in the destructor.
 */
#include "settings/network/CDNSPage.h"

#include <QCheckBox>

#include "core/config/SysCfgFieldText.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "services/config/DDNSProviders.h"
#include "services/config/LoadedValues.h"
#include "settings/network/NetworkConfigPage.h"
#include "settings/pages/PageControls.h"
#include "widgets/CIPAddressCtrl.h"
#include "widgets/InputRules.h"

using namespace pagectl;

CDNSPage::CDNSPage() : CSettingsPage(312, "DDNS") {}

CDNSPage::~CDNSPage() {
    WipeText(m_strDDNSPassword);
}

BOOL CDNSPage::OnInitDialog() {
    const int h = 22;
    Label(this, QStringLiteral("DNS:"), {30, 30, 100, h});
    m_ctrlDNSServer = new CIPAddressCtrl(this);
    m_ctrlDNSServer->setObjectName(QStringLiteral("1251"));
    m_ctrlDNSServer->setGeometry(140, 30, 150, h);
    m_pAuto = new QCheckBox(QStringLiteral("AUTO"), this);
    m_pAuto->setObjectName(QStringLiteral("1469"));
    m_pAuto->setGeometry(305, 30, 80, h);
    m_pAuto->hide();
    Group(this, QStringLiteral("DDNS"), {20, 70, 420, 220});
    m_pEnable = Radio(this, 1380, QStringLiteral("Enable"), {40, 95, 100, h});
    m_pDisable = Radio(this, 1381, QStringLiteral("Disable"), {160, 95, 100, h});
    Label(this, QStringLiteral("System Name:"), {40, 130, 100, h});
    QStringList providers;
    for (int i = 0; i < kDDNSChoiceCount; ++i)
        providers << QString::fromLatin1(g_DDNSProviderNames[i]);
    m_pProvider = Combo(this, 1195, {150, 130, 150, h}, providers);
    // The label shares the combo's rectangle; the feature checks below hide one of them.
    m_stSystemName = Label(this, QStringLiteral("KELDO"), {150, 130, 150, h}, 1527);
    Label(this, QStringLiteral("User Name:"), {40, 165, 100, h});
    m_pUser = Edit(this, 1040, {150, 165, 250, h});
    Label(this, QStringLiteral("Password:"), {40, 200, 100, h});
    m_pPassword = Edit(this, 1041, {150, 200, 250, h}, true);
    Label(this, QStringLiteral("Domain:"), {40, 235, 100, h});
    m_pDomain = Edit(this, 1042, {150, 235, 250, h});
    // These byte limits are the same cuts applied to the loaded texts below, so a loaded value
    // always fits its box.
    inputrules::LimitTextBytes(m_pUser, 15);
    inputrules::LimitTextBytes(m_pPassword, 15);
    inputrules::LimitTextBytes(m_pDomain, 47);
    connect(m_pEnable, &QRadioButton::clicked, this, [this] { OnEnable(); });
    connect(m_pDisable, &QRadioButton::clicked, this, [this] { OnDisable(); });
    connect(m_pAuto, &QCheckBox::clicked, this, [this] { OnAuto(); });
    connect(m_pProvider, &QComboBox::activated, this, [this](int index) {
        m_iSystemName = index;
        m_fProviderChosen = true;
    });

    // The app is dereferenced without a check, so g_lpApp must exist when the page is built.
    const App_Struct& app = *g_lpApp;
    const SYSCFG_DNS& dns = app.m_SysCfgDNS;
    const SYSCFG_SMTP& smtp = app.m_SysCfgSMTP;
    m_ctrlDNSServer->SetAddress(dns.bDNSServer[0], dns.bDNSServer[1], dns.bDNSServer[2], dns.bDNSServer[3]);
    m_fDDNSEnable = smtp.bDDNSEnable != 0 ? TRUE : FALSE;
    m_pEnable->setChecked(m_fDDNSEnable);
    m_pDisable->setChecked(!m_fDDNSEnable);
    // The registration fields are enabled only while DDNS is on.
    EnableRegistration(m_fDDNSEnable);
    m_strDDNSUser = inputrules::CutToUtf8Bytes(FieldText(smtp.szDDNSUser), 15);
    m_strDDNSPassword = inputrules::CutToUtf8Bytes(FieldText(smtp.szDDNSPassword), 15);
    m_strDDNSDomain = inputrules::CutToUtf8Bytes(FieldText(smtp.szDDNSDomain), 47);

    const DWORD features = app.dw_FeatureMask.load();
    const bool fixedName = IsFeatureSupported(features, FEATURE_DDNS_PROVIDERS | FEATURE_ALARM_INPUT_NAMES);
    // A known provider name gives its index. An unknown name gives 0 when fixedName holds, and
    // otherwise leaves m_iSystemName as it was.
    if (const int choice = DDNSChoiceIndex(FieldText(smtp.szDDNSSystemName)); choice >= 0)
        m_iSystemName = choice;
    else if (fixedName)
        m_iSystemName = 0;
    // Any other name on a device without a fixed name shows the first choice.
    if (IsFeatureSupported(features, FEATURE_DDNS_PROVIDERS)) {
        // With the provider feature the label keeps its first text, with the alarm-name feature it
        // gets the second, and with neither the combo shows and the label is hidden.
        m_pProvider->hide();
    } else if (IsFeatureSupported(features, FEATURE_ALARM_INPUT_NAMES)) {
        m_pProvider->hide();
        m_stSystemName->setText(QStringLiteral("PELLIQUA"));
    } else {
        m_stSystemName->hide();
    }
    m_fAutoDNS = dns.bAutoDNS != 0 ? TRUE : FALSE;
    ApplyAutoRule();

    // The index is set even on a hidden combo; m_fProviderChosen stays false until the operator
    // picks a provider.
    m_pProvider->setCurrentIndex(m_iSystemName);
    m_pAuto->setChecked(m_fAutoDNS);
    inputrules::RewriteBox(m_pUser, Qt8(m_strDDNSUser));
    inputrules::RewriteBox(m_pPassword, Qt8(m_strDDNSPassword));
    inputrules::RewriteBox(m_pDomain, Qt8(m_strDDNSDomain));
    return TRUE;
}

BOOL CDNSPage::OnSetActive() {
    if (hasWindow())
        ApplyAutoRule();
    return CSettingsPage::OnSetActive();
}

void CDNSPage::ApplyAutoRule() {
    // Only that model family with IP type 2 shows AUTO, and there AUTO on greys the address;
    // everywhere else the address stays editable.
    if (IsModelK87RFamily(g_lpApp->str_ProductID.Get()) && g_bSelectedIPType == 2) {
        m_pAuto->show();
        m_ctrlDNSServer->setEnabled(!m_fAutoDNS);
    } else {
        m_pAuto->hide();
        m_ctrlDNSServer->setEnabled(true);
    }
}

void CDNSPage::EnableRegistration(bool on) {
    Enable({m_pUser, m_pPassword, m_pDomain, m_pProvider}, on);
}

void CDNSPage::OnEnable() {
    m_pEnable->setChecked(true);
    m_pDisable->setChecked(false);
    EnableRegistration(true);
    m_fDDNSEnable = TRUE;
}

void CDNSPage::OnDisable() {
    m_pDisable->setChecked(true);
    m_pEnable->setChecked(false);
    EnableRegistration(false);
    m_fDDNSEnable = FALSE;
}

void CDNSPage::OnAuto() {
    // Toggles the member instead of reading the box. The address is greyed here by the model test
    // alone, without the IP-type test ApplyAutoRule adds.
    m_fAutoDNS = m_fAutoDNS ? FALSE : TRUE;
    m_pAuto->setChecked(m_fAutoDNS);
    if (IsModelK87RFamily(g_lpApp->str_ProductID.Get()))
        m_ctrlDNSServer->setEnabled(!m_fAutoDNS);
}

void CDNSPage::GetValues(DDNSPageValues& values) {
    DWORD address = 0;
    m_ctrlDNSServer->GetAddress(address);
    values.dwDNSServer = address;
    values.dwAutoDNS = m_fAutoDNS ? 1 : 0;
    values.dwDDNSOn = m_fDDNSEnable ? 1 : 0;
    m_strDDNSUser = Std(m_pUser->text());
    // The old password text is wiped before each overwrite, both in the member and in values.
    WipeText(m_strDDNSPassword);
    m_strDDNSPassword = Std(m_pPassword->text());
    m_strDDNSDomain = Std(m_pDomain->text());
    values.strUser = m_strDDNSUser;
    WipeText(values.strPassword);
    values.strPassword = m_strDDNSPassword;
    values.strDomain = m_strDDNSDomain;
    // A provider the operator did not choose stays as the device holds it.
    values.dwProvider = m_fProviderChosen ? static_cast<DWORD>(m_iSystemName) : Loaded().dwDDNSProvider;
}

void CDNSPage::OnDestroyPage() {
    // The password box is cleared too, while it still exists, so neither the member nor the box
    // keeps the text.
    WipeText(m_strDDNSPassword);
    if (m_pPassword)
        m_pPassword->clear();
}
