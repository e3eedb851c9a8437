/*
 * Shows a search's event records in a four-column list and lets the user pick one. The list and
 * its kind filter are set up on the first show, and each click on a kind box rebuilds the rows
 * through the filter. m_rowRecord maps each shown row back to its record index, so a pick reads
 * the right record even when rows are filtered out. A pick fills g_PickedEvent, posts
 * WM_POSTPICKEVENT to the owner and closes the dialog with result 0.
 */
#include "settings/search/CFullListDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "settings/search/CutReplyText.h"
#include "settings/search/PickedEvent.h"

// With no owner given, the pick message goes to the parent. m_pOwner is a QPointer, so it reads as
// null once that object is destroyed.
CFullListDialog::CFullListDialog(QWidget* parent, const std::vector<SEARCH_LIST_RECORD>* list,
                                 std::string title, BYTE bHDDIndex, BYTE bListType, QObject* owner)
    : QDialog(parent), m_pRecords(list), m_strTitle(std::move(title)), m_bHDDIndex(bHDDIndex),
      m_bListType(bListType), m_pOwner(owner ? owner : parent) {
    setWindowTitle("Full List");
    auto* layout = new QVBoxLayout(this);
    m_pCutNotice = NewCutNotice(this);
    layout->addWidget(m_pCutNotice);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName("1458");
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumSize(530, 320);
    layout->addWidget(m_pList);

    auto* row = new QHBoxLayout;
    // Each kind box is named by its numeric id, and that name is how CheckBox finds it later. The
    // box's click passes the same id to OnFilterClicked.
    auto box = [this, row](QCheckBox*& member, const char* label, int id) {
        member = new QCheckBox(label, this);
        member->setObjectName(QString::number(id));
        row->addWidget(member);
        connect(member, &QCheckBox::clicked, this, [this, id] { OnFilterClicked(id); });
    };
    box(m_pAlarm, "ALARM", 1462);
    box(m_pManual, "MANUAL", 1460);
    box(m_pMotion, "MOTION", 1463);
    box(m_pSystem, "SYSTEM", 1456);
    box(m_pTimer, "TIMER", 1464);
    row->addStretch(1);
    auto* download = new QPushButton("Download", this);
    download->setObjectName("1068");
    auto* exit = new QPushButton("Exit", this);
    exit->setObjectName("1");
    row->addWidget(download);
    row->addWidget(exit);
    layout->addLayout(row);
    connect(download, &QPushButton::clicked, this, &CFullListDialog::OnDownload);
    connect(exit, &QPushButton::clicked, this, [this] { done(0); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnListDoubleClick(); });
}

// Looks the box up by the number in its object name; an id that matches none of the five boxes
// gives nullptr.
QCheckBox* CFullListDialog::CheckBox(int id) const {
    for (QCheckBox* b : {m_pAlarm, m_pManual, m_pMotion, m_pSystem, m_pTimer})
        if (b->objectName().toInt() == id)
            return b;
    return nullptr;
}

// OnInitDialog runs only on the first show, so SetReplyCut and the record list must be in place
// before the dialog is shown.
void CFullListDialog::showEvent(QShowEvent* event) {
    if (!m_fInitialised) {
        m_fInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

BOOL CFullListDialog::OnInitDialog() {
    setWindowTitle(QString::fromStdString(m_strTitle));
    // The notice's count is the total number of records received, not the number of rows shown
    // after filtering.
    ShowCutNotice(m_pCutNotice, m_fReplyCut, IDS_SEARCH_LIST_CUT_SHORT,
                  m_pRecords ? int(m_pRecords->size()) : 0);
    FitCutNotice();
    m_pList->setColumnCount(4);
    m_pList->setHeaderLabels({"NO.", "EVENT", "CHANNEL", "TIME"});
    const int widths[] = {40, 100, 120, 250};
    for (int c = 0; c < 4; ++c) {
        m_pList->setColumnWidth(c, widths[c]);
        m_pList->headerItem()->setTextAlignment(c,
                                                c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    // The rows and m_rowRecord are cleared together so that row i always maps to m_rowRecord[i].
    m_pList->clear();
    m_rowRecord.clear();
    if (m_pRecords)
        for (size_t i = 0; i < m_pRecords->size(); ++i)
            AddRow(i);

    m_pTimer->hide();
    // kindBox is indexed by list type (1 MANUAL, 2 SYSTEM, 3 ALARM, 4 MOTION) and index 0 is
    // unused. For example, list type 3 picks m_pAlarm.
    QCheckBox* kindBox[] = {nullptr, m_pManual, m_pSystem, m_pAlarm, m_pMotion};
    if (m_bListType == 0) {
        m_filter = SearchListFilter{1, 1, 1, 1};
        for (QCheckBox* b : {m_pAlarm, m_pManual, m_pMotion, m_pSystem})
            b->setChecked(true);
    } else if (m_bListType < kSearchListKindCount) {
        m_filter = SearchListFilter{};
        for (QCheckBox* b : {m_pAlarm, m_pManual, m_pMotion, m_pSystem}) {
            // For a single-kind list, only that kind's box stays checked and usable; the other
            // three are unchecked and disabled.
            const bool own = b == kindBox[m_bListType];
            b->setChecked(own);
            b->setEnabled(own);
        }
        m_filter.fManual = m_bListType == 1;
        m_filter.fSystem = m_bListType == 2;
        m_filter.fAlarm = m_bListType == 3;
        m_filter.fMotion = m_bListType == 4;
    }
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    return TRUE;
}

void CFullListDialog::FitCutNotice() {
    if (m_pCutNotice->isHidden())
        return;
    // A word-wrapped line asks the layout for one line only: the window would
    // grow by that much, and the list, which keeps its least height, would
    // reach under the check boxes. The line keeps the height of its wrapped
    // text at the narrowest the window can be, and the window grows by it.
    const QMargins margins = layout()->contentsMargins();
    const int narrowest = layout()->minimumSize().width() - margins.left() - margins.right();
    m_pCutNotice->setMinimumHeight(m_pCutNotice->heightForWidth(narrowest));
    layout()->activate();
}

// The row number counts the rows already shown, not the record index, and is padded to two
// characters. For example, if records 0 and 3 pass the filter, they show as " 1" and " 2", and
// m_rowRecord becomes {0, 3}.
void CFullListDialog::AddRow(size_t recordIndex) {
    const SEARCH_LIST_RECORD& r = (*m_pRecords)[recordIndex];
    char number[16];
    std::snprintf(number, sizeof number, "%2d", int(m_rowRecord.size() + 1));
    auto* item =
        new QTreeWidgetItem(QStringList{number, QString::fromStdString(SearchListEventText(r.bEventCode)),
                                        QString::fromStdString(SearchListChannelText(r.bEventCode)),
                                        QString::fromStdString(SearchListTimeText(r))});
    item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 1; c < 4; ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    m_pList->addTopLevelItem(item);
    m_rowRecord.push_back(recordIndex);
}

// Rebuilds the rows from every record that passes m_filter, keeping record order.
void CFullListDialog::Refill() {
    m_pList->clear();
    m_rowRecord.clear();
    if (!m_pRecords)
        return;
    for (size_t i = 0; i < m_pRecords->size(); ++i)
        if (PassesSearchListFilter((*m_pRecords)[i].bEventCode, m_filter))
            AddRow(i);
}

// Each box id maps to its filter flag. The flag is flipped, the list is rebuilt, and the box is
// then set from the flag, which keeps the box's own toggle in line with the filter.
void CFullListDialog::OnFilterClicked(int id) {
    BOOL* flag = nullptr;
    QCheckBox* box = CheckBox(id);
    switch (id) {
    case 1462:
        flag = &m_filter.fAlarm;
        break;
    case 1460:
        flag = &m_filter.fManual;
        break;
    case 1463:
        flag = &m_filter.fMotion;
        break;
    case 1456:
        flag = &m_filter.fSystem;
        break;
    default:
        return; // the hidden TIMER box does nothing
    }
    *flag = !*flag;
    Refill();
    // box cannot be null here, because each id that reaches this line belongs to one of the five
    // boxes.
    box->setChecked(*flag);
}

void CFullListDialog::OnDownload() {
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty()) {
        platform::ShowMessageId(IDS_SELECT_ITEM);
        return;
    }
    // Only the first selected row is used; selection is single anyway.
    Pick(m_pList->indexOfTopLevelItem(selected.front()));
}

void CFullListDialog::OnListDoubleClick() {
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    if (!selected.isEmpty())
        Pick(m_pList->indexOfTopLevelItem(selected.front()));
}

// A row outside m_rowRecord is ignored. Rows exist only when m_pRecords is set, so the dereference
// below reads through a valid list.
void CFullListDialog::Pick(int row) {
    if (row < 0 || size_t(row) >= m_rowRecord.size())
        return;
    const SEARCH_LIST_RECORD& r = (*m_pRecords)[m_rowRecord[size_t(row)]];
    // The picked event is cleared before its fields are filled. bValid is set last, after every
    // field is written.
    ClearPickedEvent();
    g_PickedEvent.bHDDIndex = m_bHDDIndex;
    g_PickedEvent.bChannel = SearchListChannel(r.bEventCode);
    g_PickedEvent.bYear = r.bYear;
    g_PickedEvent.bMonth = r.bMonth;
    g_PickedEvent.bDay = r.bDay;
    g_PickedEvent.bHour = r.bHour;
    g_PickedEvent.bMinute = r.bMinute;
    g_PickedEvent.bSecond = r.bSecond;
    g_PickedEvent.bValid = 1;
    // The message is posted, not sent, so the owner handles it after this dialog has closed.
    if (m_pOwner)
        QCoreApplication::postEvent(m_pOwner, new platform::WindowMessageEvent(WM_POSTPICKEVENT, 0, 0));
    done(0);
}
