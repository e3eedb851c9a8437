// What the two "Server Log" dialogs share: the report list 1435 of the log
// entries, one check box per event kind that hides or shows that kind, and
// the event mask. The General page sets the entries (its log buffer and
// count, read only) and runs the dialog modally, without a parent window.
#pragma once

#include <QDialog>

#include <map>
#include <vector>

#include "platform/WinTypes.h"
#include "services/search/ServerLogRecord.h"

class QCheckBox;
class QLabel;
class QTreeWidget;
class QHBoxLayout;

class CServerLogDialogBase : public QDialog {
    Q_OBJECT
  public:
    CServerLogDialogBase(ServerLogFamily family, int resourceId, QWidget* parent = nullptr);

    void SetLogList(const BYTE* plogList, int count);
    // The reading ended early: a line above the list says that the entries
    // are only those that came. Set before the dialog is shown.
    void SetReplyCut(bool cut);
    // The line (hidden unless the reading ended early).
    QLabel* CutNotice() const { return m_pCutNotice; }
    DWORD EventMask() const { return m_dwEventMask; }
    int ResourceId() const { return m_iResourceId; }
    QTreeWidget* List() const { return m_pList; }
    QCheckBox* CheckBox(int id) const;

    // Columns and the first fill; runs once, when the dialog is first shown.
    virtual BOOL OnInitDialog();
    // Empties the list and lists every entry that passes the mask, numbered from 1.
    void FillList();

  protected:
    void showEvent(QShowEvent* event) override;
    // Where the subclass puts its buttons.
    QHBoxLayout* ButtonRow() const { return m_pButtons; }
    void OnCheckBoxClicked(int id);

  private:
    ServerLogFamily m_family;
    int m_iResourceId;
    QTreeWidget* m_pList = nullptr;
    QLabel* m_pCutNotice = nullptr;
    QHBoxLayout* m_pButtons = nullptr;
    std::map<int, QCheckBox*> m_boxes;
    std::map<int, BOOL> m_fShow; // one member per check box, all 1 at construction
    DWORD m_dwEventMask;
    const BYTE* m_plogList = nullptr;
    int m_iCount = 0;
    bool m_fReplyCut = false;
    bool m_fInitialised = false;
};
