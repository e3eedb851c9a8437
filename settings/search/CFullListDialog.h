// "Full List": the recorded events a search fetched, narrowed by kind with
// four check boxes; a double-click or "Download" picks an event as the start
// of a network backup (g_PickedEvent, then WM_POSTPICKEVENT to the settings
// window, which shows the Network Backup page).
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "services/search/SearchListRecord.h"

class QCheckBox;
class QLabel;
class QTreeWidget;

class CFullListDialog : public QDialog {
    Q_OBJECT
  public:
    // list: the Search List page's records (not owned, unchanged while the
    // dialog is open); bHDDIndex: the disk's list index; bListType: 0 ALL,
    // 1 MANUAL, 2 SYSTEM, 3 ALARM, 4 MOTION. WM_POSTPICKEVENT goes to owner.
    CFullListDialog(QWidget* parent, const std::vector<SEARCH_LIST_RECORD>* list, std::string title,
                    BYTE bHDDIndex, BYTE bListType, QObject* owner = nullptr);

    // The download ended early: a line above the list says that the records
    // are only those that came. Set before the dialog is shown.
    void SetReplyCut(bool cut) { m_fReplyCut = cut; }

    BOOL OnInitDialog();
    // A click on a filter box (1462 ALARM, 1460 MANUAL, 1463 MOTION, 1456 SYSTEM).
    void OnFilterClicked(int id);
    // Download (1068) and double-click.
    void OnDownload();
    void OnListDoubleClick();

    QTreeWidget* List() const { return m_pList; }
    // The line (hidden unless the download ended early).
    QLabel* CutNotice() const { return m_pCutNotice; }
    QCheckBox* CheckBox(int id) const;
    const SearchListFilter& Filter() const { return m_filter; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The shown notice keeps the height of its wrapped text.
    void FitCutNotice();
    void AddRow(size_t recordIndex);
    void Refill();
    void Pick(int row);

    const std::vector<SEARCH_LIST_RECORD>* m_pRecords = nullptr;
    std::string m_strTitle;
    BYTE m_bHDDIndex;
    BYTE m_bListType;
    QPointer<QObject> m_pOwner;
    QTreeWidget* m_pList = nullptr;
    QLabel* m_pCutNotice = nullptr;
    QCheckBox* m_pAlarm = nullptr;
    QCheckBox* m_pManual = nullptr;
    QCheckBox* m_pMotion = nullptr;
    QCheckBox* m_pSystem = nullptr;
    QCheckBox* m_pTimer = nullptr;
    SearchListFilter m_filter;
    std::vector<size_t> m_rowRecord; // the record shown in each row
    bool m_fReplyCut = false;
    bool m_fInitialised = false;
};
