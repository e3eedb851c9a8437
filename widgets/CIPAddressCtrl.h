// An IPv4 address field: four boxes of 0..255 with dots between them, like
// the system's IP-address control. Boxes take digits only; a value above 255
// becomes 255 (and fieldRefused reports it); the third digit, ".", or the
// blank moves on to the next box; Backspace in an empty box and the arrow
// keys at a box's edge move between boxes. A blank box reads as 0.
#pragma once

#include "platform/WinTypes.h"

#include <QFrame>

#include <array>

class QLineEdit;

class CIPAddressCtrl : public QFrame {
    Q_OBJECT
  public:
    explicit CIPAddressCtrl(QWidget* parent = nullptr);

    // The address with its first octet in the most significant byte. Both
    // return the number of boxes that are not blank.
    int GetAddress(DWORD& dwAddress) const;
    int GetAddress(BYTE& b0, BYTE& b1, BYTE& b2, BYTE& b3) const;
    void SetAddress(DWORD dwAddress);
    void SetAddress(BYTE b0, BYTE b1, BYTE b2, BYTE b3);
    void ClearAddress();
    BOOL IsBlank() const;
    // Puts the focus into box 0..3 and selects its text.
    void SetFieldFocus(int field);

    QLineEdit* Field(int index) const { return m_fields[static_cast<size_t>(index & 3)]; }

  signals:
    // A box changed by typing.
    void addressChanged();
    // A typed value above 255 was replaced by 255.
    void fieldRefused(int field, int typed);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnFieldEdited(int index);
    int IndexOf(QObject* watched) const;

    std::array<QLineEdit*, 4> m_fields{};
};
