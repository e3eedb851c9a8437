// The "Account" page: the device's five accounts (section SECURE) and the
// number of users logged in at once. The accounts are kept in the system
// object's account list, from which the Account writer builds SECURE.
#pragma once

#include <string>

#include "settings/SettingsPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class AccountPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    AccountPropertyPage();
    ~AccountPropertyPage() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnDestroyPage() override;

    void GetValues(AccountPageValues& values);

    // The buttons' handlers.
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnOK();
    void OnExit();

    QTreeWidget* m_lcAccounts = nullptr;
    int m_iLifeTime = -1;
    std::string m_strPassword;
    int m_iLevel = -1;
    std::string m_strUserName;
    UINT m_uMaxUser = 5;
    BYTE m_bEditMode = 0; // 0 adding, 1 editing
    WORD m_wAccountCount = 0;
    BOOL m_fAccountsChanged = FALSE;
    BOOL m_fOwnAccount = FALSE;

    // The most bytes a user name or password takes (a SECURE slot is 16 bytes).
    static constexpr size_t kTextMax = 15;

  private:
    void ShowEditArea(bool show);
    void TakeControls();
    void FillControls();
    void OnMaxUserChange();
    void OnTextEdited(QLineEdit* box);
    void SetRow(int row, const std::string& name, const std::string& level, const std::string& lifeTime);
    void EnableSheetButtons(bool enable);

    QLineEdit* m_pMaxUser = nullptr;
    QLineEdit* m_pUserName = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QComboBox* m_pLifeTime = nullptr;
    QComboBox* m_pLevel = nullptr;
    QLabel* m_pLabels[4] = {};
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pExit = nullptr;
};
