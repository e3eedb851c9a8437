// The "Mail" page: SMTP server, sender address, SMTP authentication and the
// list of up to four alarm recipients (section SMTP; a sender longer than 15
// characters keeps the rest in its continuation field).
#pragma once

#include <string>

#include "services/config/PageValues.h"
#include "settings/SettingsPage.h"

class QLineEdit;
class QRadioButton;
class QTreeWidget;

class MailPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    MailPropertyPage();
    ~MailPropertyPage() override;

    BOOL OnInitDialog() override;
    void OnDestroyPage() override;

    void GetValues(MailPageValues& values);
    // Mode 0: an address into its stored form; mode 1: back.
    static std::string FormatAddress(const std::string& text, int mode);
    // The sender's typing limit in bytes: 42 where the device keeps a
    // continuation, 30 where the two-channel server's title shares it, else 15.
    static size_t SenderLimit();

    BYTE m_bAccountCount = 0;
    QTreeWidget* m_lcAccounts = nullptr;
    std::string m_strMailFrom;
    std::string m_strSMTPServer;
    std::string m_strVerifyPassword;
    std::string m_strVerifyUser;
    BYTE m_bVerify = 0;
    BOOL m_fAccountsChanged = FALSE;

  private:
    void OnYes();
    void OnNo();
    void OnAdd();
    void OnDelete();
    void OnEdit();
    void UpdateData(BOOL fSaveAndValidate);

    QLineEdit* m_pServer = nullptr;
    QLineEdit* m_pFrom = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QRadioButton* m_pYes = nullptr;
    QRadioButton* m_pNo = nullptr;
};
