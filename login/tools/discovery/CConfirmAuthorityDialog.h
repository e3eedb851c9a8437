// "Confirm Authority": asks for a device user name and password before a
// set-IP or reset request. The password field is masked.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

constexpr int IDD_CONFIRM_AUTHORITY = 285;
constexpr int IDC_AUTHORITY_USER = 1040;
constexpr int IDC_AUTHORITY_PASSWORD = 1043;
constexpr int AUTHORITY_FIELD_MAX = 15;

class CConfirmAuthorityDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CConfirmAuthorityDialog(QWidget* parent = nullptr);
    // The modal run: IDOK (the fields read) or IDCANCEL.
    int DoModal();

    QString m_strUserName;
    QString m_strPassword;
    QLineEdit* Field(int controlId) const;

    // The prompt of the next request, once it is open (tests answer it).
    static CConfirmAuthorityDialog* Current();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    QLineEdit* m_editUser = nullptr;
    QLineEdit* m_editPassword = nullptr;
};
