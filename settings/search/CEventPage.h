// The "Search List" page of the settings window (dialog 333): the operator
// chooses one of the DVR's disks, a list kind and a maximum, presses
// "Download HDD List", and the page fetches the device's list of recorded
// events page by page and opens the Full List dialog on it.
//
// Both device exchanges (the disk list when the page opens, the list
// download) run on the page's worker thread, one at a time; the interface
// thread only starts them and takes their results. The download reports on
// the settings window's progress bar. Closing the window stops the worker
// through its stop event (bounded wait, then join).
#pragma once

#include <QPointer>

#include <memory>
#include <vector>

#include "settings/SettingsPage.h"
#include "settings/search/CEventPageState.h"
#include "settings/search/CFullListDialog.h"

class CoreThread;
class QComboBox;
class QLineEdit;
class QPushButton;
struct SearchListJob;

class CEventPage : public CSettingsPage {
    Q_OBJECT
  public:
    CEventPage();
    ~CEventPage() override;

    void StoreLocalOptions(SettingsLocalOptions& options) override;

    // The handlers of the page's controls.
    void OnSelchangeDisk();     // combo 1195
    void OnSelchangeListType(); // combo 1196
    void OnChangeMaxList();     // edit 1040
    void OnDownloadHDDList();   // button 1068

    // A disk-list request or a download is running on the worker.
    bool IsBusy() const;
    const CEventPageState& State() const { return m_state; }
    // Records fetched by the last download (the list the Full List dialog shows).
    const std::vector<SEARCH_LIST_RECORD>& SearchList() const { return m_state.m_SearchList; }
    // The open Full List dialog, or null.
    CFullListDialog* FullList() const { return m_pFullList.data(); }

  protected:
    BOOL OnInitDialog() override;
    void OnDestroyPage() override;

  private:
    bool StartJob(std::shared_ptr<SearchListJob> job);
    void StopJob();
    void OnJobDone(std::shared_ptr<SearchListJob> job);
    void OnDiskListDone(SearchListJob& job);
    void OnDownloadDone(SearchListJob& job);
    // Data exchange: controls to members (ReadControls) and back (ShowValues).
    void ReadControls();
    void ShowValues();
    void EnableControls();

    CEventPageState m_state;
    QComboBox* m_pDiskCombo = nullptr;     // 1195
    QComboBox* m_pListTypeCombo = nullptr; // 1196
    QLineEdit* m_pMaxListEdit = nullptr;   // 1040
    QPushButton* m_pDownload = nullptr;    // 1068
    std::shared_ptr<CoreThread> m_thread;
    std::shared_ptr<SearchListJob> m_job;  // the job the worker runs, or null
    unsigned m_uDiskListFailure = 0;       // why no disk list came (a message id); 0 once one did
    QPointer<CFullListDialog> m_pFullList; // while the Full List dialog is open
};
