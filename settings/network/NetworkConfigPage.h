// The "Network" page: the device's address, net mask, gateway, web port, IP
// type and network bit rate (section IP) and the PPPoE account (PPPOE).
#pragma once

#include <string>

#include "services/config/PageValues.h"
#include "settings/SettingsPage.h"

class CIPAddressCtrl;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The IP type last loaded or chosen on the Network page (0 static, 1 PPPoE,
// 2 DHCP); the DDNS page reads it.
extern BYTE g_bSelectedIPType;

class NetworkConfigPage : public CSettingsPage {
    Q_OBJECT
  public:
    NetworkConfigPage();
    ~NetworkConfigPage() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnDestroyPage() override;

    // The page's values for the Network writer. The web port is the one the
    // device holds unless the operator edited the port box.
    void GetValues(NetworkPageValues& values);
    BYTE IPType() const { return m_bIPType; }

    CIPAddressCtrl* m_ctrlNetMask = nullptr;
    CIPAddressCtrl* m_ctrlServerIP = nullptr;
    CIPAddressCtrl* m_ctrlGateway = nullptr;
    int m_iWeb_Port = 0;
    std::string m_strPPPoEPassword;
    std::string m_strPPPoEUser;
    int m_iBitRate = -1;
    BYTE m_bIPType = 0;

  private:
    void OnStaticIP();
    void OnPPPoE();
    void OnDHCP();
    void ShowIPType(int type);
    void OnPortEdited();
    size_t PPPoELimit() const;

    QRadioButton* m_pStatic = nullptr;
    QRadioButton* m_pPPPoE = nullptr;
    QRadioButton* m_pDHCP = nullptr;
    QLineEdit* m_pPort = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QComboBox* m_pBitRate = nullptr;
    QGroupBox* m_pTypeGroup = nullptr;
    QGroupBox* m_pPPPoEGroup = nullptr;
    QLabel* m_pUserLabel = nullptr;
    QLabel* m_pPasswordLabel = nullptr;
    QLabel* m_pBitRateLabel = nullptr;
    QLabel* m_pAddressLabels[3] = {};
    QLabel* m_pPortLabel = nullptr;
    bool m_fPortEdited = false;
    WORD m_wStoredPort = 0;
};
