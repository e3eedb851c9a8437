// The "R.E.T.R." page (dialog 291). The settings window constructs it but
// never adds it to its tree, so no window of it is made in the program and
// nothing of it reaches the device; it is kept small: the remote-record
// switch, the time limit and the connection-check address.
#pragma once

#include "settings/SettingsPage.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

class CAlarmTriggerPage : public CSettingsPage {
    Q_OBJECT
  public:
    CAlarmTriggerPage();
    void StoreLocalOptions(SettingsLocalOptions& options) override;

    int m_iTimeLimitIndex = -1; // 1351
    int m_iHour = 0, m_iMinute = 0;
    DWORD m_dwCheckAddress = 0; // first octet in the most significant byte
    BYTE m_byRemoteRecord = 0;

    QRadioButton* m_radEnable = nullptr;  // 1348
    QRadioButton* m_radDisable = nullptr; // 1349
    QComboBox* m_cboTimeLimit = nullptr;  // 1351
    QLineEdit* m_edtHour = nullptr;       // 1040
    QLineEdit* m_edtMinute = nullptr;     // 1041
    QLineEdit* m_edtAddress = nullptr;    // 1055

  protected:
    BOOL OnInitDialog() override;

  private:
    bool m_fBuilt = false;
};
