// The "Record Setting" page of the settings window (dialog 347): a DVR's
// manual, event and timer recording with their rates in images per second,
// overwrite, quality, recorded picture size and how the total rate is
// shared, read with "/GetRecordSetting.cgi" when the page is first shown.
// Only the DVR family with firmware "1058" or newer has it; an inactive page,
// or one whose read failed, shows its controls disabled and leaves nothing
// for APPLY.
#pragma once

#include "settings/SettingsPage.h"
#include "settings/record/RecordSettingValues.h"

class QComboBox;
class QRadioButton;

class DVRRecordPage : public CSettingsPage {
    Q_OBJECT
  public:
    DVRRecordPage();
    // APPLY: the values the page edits, from its controls (asked only while
    // the page has a window).
    virtual void GetValues(RecordSettingPageValues& v);

    bool IsActive() const { return m_fActive; }
    // A picture-size radio: refills the rate lists for the new size.
    void OnRecMode(int mode);

    RecordSetting_Struct m_RecordSetting; // as read
    RecordSettingSupport m_Support;
    BYTE m_byManual = 0, m_byEvent = 0, m_byTimer = 0, m_byOverwrite = 0, m_byQuality = 0, m_byRecMode = 0,
         m_byRecordFix = 0;
    QRadioButton* m_radYes[4] = {};      // MANUAL, EVENT, TIMER, OVERWRITE: 1483 1485 1487 1489
    QRadioButton* m_radNo[4] = {};       // 1484 1486 1488 1490
    QComboBox* m_cboManualIps = nullptr; // 1195
    QComboBox* m_cboEventIps = nullptr;  // 1198
    QComboBox* m_cboTimerIps = nullptr;  // 1197
    QRadioButton* m_radMode[3] = {};     // FRAME, FIELD, CIF: 1491 1492 1493
    QComboBox* m_cboQuality = nullptr;   // 1494
    QRadioButton* m_radFix = nullptr;    // 1496
    QRadioButton* m_radGroup = nullptr;  // 1497

  protected:
    BOOL OnInitDialog() override;

  private:
    void BuildControls();
    void ShowValues();
    void FillRates(int recMode);
    void SetControlsEnabled(bool on);
    bool m_fBuilt = false;
    bool m_fActive = false;
};
