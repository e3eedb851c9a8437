// The two-channel server's "Peripheral" page: model, RS485 ID and baud rate
// of the two devices on its RS485 port (section PERI).
#pragma once

#include "settings/SettingsPage.h"

class QComboBox;
class QLineEdit;

class CPeripheralPage : public CSettingsPage {
    Q_OBJECT
  public:
    CPeripheralPage();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // Both IDs are numbers of 0..255; otherwise the range message, the box
    // takes the focus, and the page's values cannot be taken.
    bool IdsValid();
    void GetValues(PeripheralPageValues& values);

    int m_iBaud1 = -1;
    int m_iModel1 = -1;
    int m_iID2 = 0;
    int m_iID1 = 0;
    int m_iModel2 = -1;
    int m_iBaud2 = -1;

  private:
    QComboBox* m_pBaud1 = nullptr;
    QComboBox* m_pModel1 = nullptr;
    QLineEdit* m_pID1 = nullptr;
    QComboBox* m_pBaud2 = nullptr;
    QComboBox* m_pModel2 = nullptr;
    QLineEdit* m_pID2 = nullptr;
};
