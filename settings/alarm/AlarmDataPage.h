// The "Alarm List" page of the settings window (dialog 301): the alarm
// recordings this PC made, as the local alarm index "AlarmData.dat" lists
// them. A recording plays in the playback program; deleting entries prunes
// the index at once (the recording files themselves stay).
#pragma once

#include "settings/SettingsPage.h"
#include "settings/alarm/AlarmIndexCopy.h"

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class AlarmDataPage : public CSettingsPage {
    Q_OBJECT
  public:
    AlarmDataPage();

    // Opening and "Refresh": reads the index again.
    void Load();
    void OnClickRow(int row);
    void OnDoubleClickRow(int row);
    void OnPlay();
    void OnDelete();
    void OnClearAll();

    const AlarmIndexCopy& Copy() const { return m_Copy; }
    // The file the Path field names ("" when none), and the field's text.
    const std::string& CurrentPath() const { return m_strCurrentPath; }
    QString PathText() const;
    int SelectedRow() const;

    QTreeWidget* m_listAlarms = nullptr;  // 1364
    QPlainTextEdit* m_edtPath = nullptr;  // 1040
    QPushButton* m_btnPlay = nullptr;     // 1367
    QPushButton* m_btnRefresh = nullptr;  // 1311
    QPushButton* m_btnDelete = nullptr;   // 1068
    QPushButton* m_btnClearAll = nullptr; // 1365

  protected:
    BOOL OnInitDialog() override;
    // Starts the playback program on a recording; false when it could not.
    virtual bool StartPlayer(const std::string& path);

  private:
    void FillRows();
    void ShowPath(const AlarmDBItem_Struct* item);
    void Prune();

    AlarmIndexCopy m_Copy;
    std::string m_strCurrentPath;
    bool m_fBuilt = false;
};
