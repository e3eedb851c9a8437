// The "File Path" page of the settings window (dialog 279): the folder for
// recordings, the folder for snapshots and the alarm sound file of this PC.
// The page edits its own copies; APPLY stores them into the settings record
// and creates the folders.
#pragma once

#include "settings/SettingsPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

class RecordPage : public CSettingsPage {
    Q_OBJECT
  public:
    RecordPage();
    void StoreLocalOptions(SettingsLocalOptions& options) override;

    std::string m_strRecordPath;
    std::string m_strSnapshotPath;
    std::string m_strAlarmSoundPath;

    QLineEdit* m_edtRecord = nullptr;     // 1040
    QLineEdit* m_edtSnapshot = nullptr;   // 1041
    QLineEdit* m_edtSound = nullptr;      // 1042
    QLabel* m_lblSound = nullptr;         // 1350
    QPushButton* m_btnRecord = nullptr;   // 1314
    QPushButton* m_btnSnapshot = nullptr; // 1315
    QPushButton* m_btnSound = nullptr;    // 1316

    // "Modify" beside a folder: the folder picker, preset with the folder.
    void OnModifyFolder(std::string& member, QLineEdit* edit);
    // "Modify" beside the alarm sound: a file chooser for a wave file.
    void OnModifySound();
    // Takes a chosen alarm sound when it is a wave file; else says why.
    bool TakeSoundFile(const std::string& path);

  protected:
    BOOL OnInitDialog() override;

  private:
    bool m_fBuilt = false;
};
