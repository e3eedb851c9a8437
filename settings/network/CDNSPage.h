// The "DDNS" page: the device's DNS server (section DNS) and its dynamic-DNS
// registration (fields of section SMTP).
#pragma once

#include <string>

#include "settings/SettingsPage.h"

// The controls are held only by pointer, so forward declarations are enough here and the header
// includes no widget headers.
class CIPAddressCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CDNSPage : public CSettingsPage {
    Q_OBJECT
  public:
    CDNSPage();
    ~CDNSPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnDestroyPage() override;

    void GetValues(DDNSPageValues& values);
    // Returns the m_fDDNSEnable field as it currently stands; this accessor does not read the
    // Enable and Disable radio buttons.
    BOOL DDNSEnabled() const { return m_fDDNSEnable; }

    QLabel* m_stSystemName = nullptr;
    int m_iSystemName = 0;
    std::string m_strDDNSUser;
    std::string m_strDDNSPassword;
    std::string m_strDDNSDomain;
    CIPAddressCtrl* m_ctrlDNSServer = nullptr;
    // Both BOOL flags start at FALSE, so automatic DNS and DDNS both read as off until the page
    // sets them.
    BOOL m_fAutoDNS = FALSE;
    BOOL m_fDDNSEnable = FALSE;

  private:
    void OnEnable();
    void OnDisable();
    void OnAuto();
    void ApplyAutoRule();
    void EnableRegistration(bool on);

    QComboBox* m_pProvider = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pDomain = nullptr;
    QCheckBox* m_pAuto = nullptr;
    QRadioButton* m_pEnable = nullptr;
    QRadioButton* m_pDisable = nullptr;
    bool m_fProviderChosen = false;
};
