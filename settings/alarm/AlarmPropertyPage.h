// The "Alarm" page of the settings window (dialog 286): how the device reacts
// to an alarm (trigger, e-mail/FTP, pictures posted, duration, the
// two-channel server's video source of each input) and how this client does
// (a local alarm recording, switching the display to the alarm channel).
#pragma once

#include "settings/SettingsPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class AlarmPropertyPage : public CSettingsPage {
    Q_OBJECT
  public:
    AlarmPropertyPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(AlarmPageValues& v);
    void StoreLocalOptions(SettingsLocalOptions& options) override;

    int m_iDurationIndex = -1;
    int m_iPostNumberIndex = -1;
    std::string m_strWavPath;
    BYTE m_byImageResolution = 3;
    BYTE m_byAlarmMethod = 1;
    BYTE m_byAlarmRecord = 0;
    BYTE m_byVideoSource = 0;
    BYTE m_byAutoSwitch = 0;

    // The controls, for the window's tests.
    QRadioButton* m_radEnable = nullptr;    // 1292
    QRadioButton* m_radDisable = nullptr;   // 1293
    QCheckBox* m_chkEmail = nullptr;        // 1318
    QCheckBox* m_chkFtp = nullptr;          // 1319
    QComboBox* m_cboPostNumber = nullptr;   // 1296
    QComboBox* m_cboDuration = nullptr;     // 1294
    QCheckBox* m_chkAutoSwitch = nullptr;   // 1461
    QRadioButton* m_radSource[2][4] = {};   // 1478.. CH1 row, 1479.. CH2 row
    QRadioButton* m_radRecordOn = nullptr;  // 1441
    QRadioButton* m_radRecordOff = nullptr; // 1442
    QPushButton* m_btnRefresh = nullptr;    // 1068

  protected:
    BOOL OnInitDialog() override;

  private:
    void LoadFromDevice();
    void BuildControls();
    void ShowMethod();
    void ShowVideoSource();
    void OnTrigger(bool enable);
    void OnMethodBox(bool email);
    void OnVideoSource(int input, bool ch2);
    void OnAlarmRefresh();

    QWidget* m_groupSource = nullptr; // 1355 and its rows
    QLabel* m_lblRecord = nullptr;    // 1440
    bool m_fBuilt = false;
};
