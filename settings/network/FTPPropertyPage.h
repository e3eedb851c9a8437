// The "FTP" page: the one FTP destination of the device's alarm pictures.
#pragma once

#include <string>

#include "services/config/PageValues.h"
#include "settings/SettingsPage.h"

class QLineEdit;

class FTPPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    FTPPropertyPage();
    ~FTPPropertyPage() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnDestroyPage() override;

    // The page's values for the FTP writer, taken from its controls.
    void GetValues(FTPPageValues& values);

    std::string m_strFTPServer;
    std::string m_strFTPPassword;
    UINT m_uFTPPort = 21;
    std::string m_strFTPUser;
    std::string m_strFTPDirectory;

  private:
    void OnPortChange();
    void UpdateData(BOOL fSaveAndValidate);

    QLineEdit* m_pServer = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pPort = nullptr;
    QLineEdit* m_pDirectory = nullptr;
};
