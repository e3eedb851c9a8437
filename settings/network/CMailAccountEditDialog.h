// "Mail Account Edit": one alarm recipient's address, added or edited.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

class CMailAccountEditDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CMailAccountEditDialog(QWidget* parent = nullptr);

    // Set before the dialog opens; the address is read after "OK".
    std::string m_strLabel;
    std::string m_strAddress;

    int DoModal();
    QLineEdit* AddressBox() const { return m_pAddress; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnOK();

    QLabel* m_pLabel = nullptr;
    QLineEdit* m_pAddress = nullptr;
};
