// The "Server Time Config" page: the device's clock from an SNTP server (a
// named one or the device's automatic one, with a time zone) or set by the
// operator; "Sync Time" sends the choice at once with "/SyncTime.cgi".
#pragma once

#include <string>

#include "settings/SettingsPage.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

class CSNTPPage : public CSettingsPage {
    Q_OBJECT
  public:
    CSNTPPage();
    ~CSNTPPage() override;

    BOOL OnInitDialog() override;

    void GetValues(SNTPPageValues& values);
    // "Sync Time" (1068).
    void OnSyncTime();
    // The request "Sync Time" sends, after the page's data were taken; empty
    // when the page's values cannot be sent (a message was shown).
    std::string BuildSyncTimeRequest();

    std::string m_strSNTPServer;
    int m_iTimeZone = -1;
    BYTE m_bTimeMode = 0;
    BYTE m_bAutoServer = 0;
    QDateEdit* m_pDatePicker = nullptr;
    QTimeEdit* m_pTimePicker = nullptr;
    QLabel* m_pDateLabel = nullptr;
    QLabel* m_pTimeLabel = nullptr;

  private:
    void UpdateData(BOOL fSaveAndValidate);
    void ShowTimeMode(int mode);
    void ShowServerChoice(bool automatic);

    QRadioButton* m_pFromServer = nullptr;
    QRadioButton* m_pByUser = nullptr;
    QRadioButton* m_pNamed = nullptr;
    QRadioButton* m_pAutomatic = nullptr;
    QLineEdit* m_pServer = nullptr;
    QComboBox* m_pZone = nullptr;
    QLabel* m_pZoneLabel = nullptr;
    QLabel* m_pServerLabel = nullptr;
};
