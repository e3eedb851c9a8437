// "Select PTZ device": asks for the number of the PTZ camera the key panel is
// to drive. Ends with IDOK (1) and the number, IDCANCEL (2), or 20 from its
// "ESC" button (back to the display device).
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class CSelectPtzDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kResultBackToControlCenter = 20;

    // currentIsDisplay and indexInKind describe the current linked device.
    CSelectPtzDialog(QWidget* parent, bool currentIsDisplay, int indexInKind);
    ~CSelectPtzDialog() override;

    int m_iPtzNumber = 0;

    QLineEdit* NumberEdit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* EscButton() const { return m_esc; }

    void accept() override; // OK: reads the number, ends with 1
    void reject() override; // CANCEL or Esc: ends with 2

  private:
    void OnInitDialog(bool currentIsDisplay, int indexInKind);

    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_esc = nullptr;
};
