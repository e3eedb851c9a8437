// The "Schedule Record" page (dialog 298) and its time setting dialog
// (dialog 299): a local table of up to ten recording spans kept in the
// system object. The settings window constructs the page but never adds it
// to its tree, and nothing reads the table; page and dialog are kept small,
// as they behave when shown.
#pragma once

#include "settings/SettingsPage.h"

#include <QDialog>

#include <ctime>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTreeWidget;

class CTimeSettingDialog : public QDialog {
    Q_OBJECT
  public:
    // editing: opens with the span given; otherwise with both ends five
    // minutes after now.
    CTimeSettingDialog(QWidget* parent, bool editing, std::time_t start, std::time_t end);

    // After OK: the chosen span (seconds 0).
    std::time_t Start() const;
    std::time_t End() const;

    QDateEdit* m_dtStartDate = nullptr;                               // 1360
    QDateEdit* m_dtEndDate = nullptr;                                 // 1361
    QComboBox *m_cboStartHour = nullptr, *m_cboStartMinute = nullptr; // 1195 1196
    QComboBox *m_cboEndHour = nullptr, *m_cboEndMinute = nullptr;     // 1197 1198
};

class CScheduleRecordPage : public CSettingsPage {
    Q_OBJECT
  public:
    CScheduleRecordPage();

    void OnAdd();
    void OnEdit();
    void OnDelete();

    QTreeWidget* m_listSchedule = nullptr; // 1356
    QPushButton* m_btnAdd = nullptr;       // 1068
    QPushButton* m_btnEdit = nullptr;      // 1119
    QPushButton* m_btnDelete = nullptr;    // 1069

  protected:
    BOOL OnInitDialog() override;
    // Runs the time setting dialog modally; a test may answer it instead.
    virtual int RunTimeDialog(CTimeSettingDialog& dialog);

  private:
    void FillRows(int select);
    int SelectedRow() const;
    bool m_fBuilt = false;
};
