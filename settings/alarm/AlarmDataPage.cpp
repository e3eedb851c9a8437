/*
 * Lists the alarm index's entries in a four-column list, with an AlarmIndexCopy as the model.
 * Rows() skips marked entries, so a list row number must always be mapped through Rows() before it
 * indexes Items(). Load rereads the index and reports damage in a warning box. Clicks show a row's
 * file in the Path field, and Play starts the playback program. Delete and Clear All mark entries
 * in the copy, then Prune rewrites the index from it.
 */
#include "settings/alarm/AlarmDataPage.h"

#include "core/player/PlayerLauncher.h"
#include "core/record/SystemConfig.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "settings/pages/PageControls.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr unsigned IDS_ALARM_INDEX_SET_ASIDE = 4744; // the damaged index was renamed
constexpr unsigned IDS_ALARM_INDEX_TRUNCATED = 4745;
constexpr unsigned IDS_ALARM_INDEX_UNREADABLE = 4746;
constexpr unsigned IDS_ALARM_INDEX_NOT_WRITTEN = 4747;
constexpr unsigned IDS_ALARM_INDEX_RESTARTED = 4951; // the damaged index was kept aside, a new one written
// Appended to the Path text of a file that cannot be opened; m_strCurrentPath is emptied in that
// case, so Play does nothing for the row.
constexpr const char* kFileNotFound = " (File not found)";

// The number is the 1-based display position, not the entry's index in the copy. The year is
// zero-padded to four digits and the other time parts to two.
QStringList RowTexts(size_t number, const AlarmDBItem_Struct& item) {
    const SYSTEMTIME& t = item.stAlarmTime;
    return {QString::asprintf("%d", int(number)), QString::fromLocal8Bit(item.strSourceIP),
            QString::asprintf("%.4d.%.2d.%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                              t.wSecond),
            QString::asprintf("%lu", static_cast<unsigned long>(item.dwFrameCount))};
}

} // namespace

AlarmDataPage::AlarmDataPage() : CSettingsPage(301, "Alarm List") {}

// Controls are built only once; every later OnInitDialog only reloads the index, so the page shows
// the file's current contents each time it opens.
BOOL AlarmDataPage::OnInitDialog() {
    if (!m_fBuilt) {
        auto* grid = new QGridLayout(this);
        m_listAlarms = new QTreeWidget(this);
        m_listAlarms->setRootIsDecorated(false);
        m_listAlarms->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_listAlarms->setAllColumnsShowFocus(true);
        m_listAlarms->setHeaderLabels({"NO.", "IP Address", "Time", "Frame"});
        const int widths[] = {40, 90, 130, 100};
        // Each column starts 12 pixels wider than its base width; FillRows later widens columns to
        // fit their contents.
        for (int i = 0; i < 4; ++i)
            m_listAlarms->setColumnWidth(i, widths[i] + 12);
        grid->addWidget(m_listAlarms, 0, 0, 1, 5);
        grid->addWidget(new QLabel("Path : ", this), 1, 0, Qt::AlignTop);
        m_edtPath = new QPlainTextEdit(this);
        m_edtPath->setReadOnly(true);
        m_edtPath->setMaximumHeight(48);
        grid->addWidget(m_edtPath, 1, 1, 1, 4);
        m_btnPlay = new QPushButton("Play", this);
        m_btnRefresh = new QPushButton("Refresh", this);
        m_btnDelete = new QPushButton("Delete", this);
        m_btnClearAll = new QPushButton("Clear All", this);
        grid->addWidget(m_btnPlay, 2, 1);
        grid->addWidget(m_btnRefresh, 2, 2);
        grid->addWidget(m_btnDelete, 2, 3);
        grid->addWidget(m_btnClearAll, 2, 4);
        connect(m_btnPlay, &QPushButton::clicked, this, &AlarmDataPage::OnPlay);
        connect(m_btnRefresh, &QPushButton::clicked, this, &AlarmDataPage::Load);
        connect(m_btnDelete, &QPushButton::clicked, this, &AlarmDataPage::OnDelete);
        connect(m_btnClearAll, &QPushButton::clicked, this, &AlarmDataPage::OnClearAll);
        // Clicks pass the item's top-level position, which the handlers map through Rows().
        connect(m_listAlarms, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* item, int) { OnClickRow(m_listAlarms->indexOfTopLevelItem(item)); });
        connect(m_listAlarms, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
            OnDoubleClickRow(m_listAlarms->indexOfTopLevelItem(item));
        });
        m_fBuilt = true;
    }
    Load();
    return TRUE;
}

QString AlarmDataPage::PathText() const {
    return m_edtPath ? m_edtPath->toPlainText() : QString();
}

// Returns -1 when nothing is selected, otherwise the position of the first selected item.
int AlarmDataPage::SelectedRow() const {
    const QList<QTreeWidgetItem*> sel = m_listAlarms->selectedItems();
    return sel.isEmpty() ? -1 : m_listAlarms->indexOfTopLevelItem(sel.first());
}

// Rebuilds every row from the unmarked entries, so numbering restarts at 1 and deleted entries
// leave no gaps.
void AlarmDataPage::FillRows() {
    m_listAlarms->clear();
    const std::vector<size_t> rows = m_Copy.Rows();
    for (size_t n = 0; n < rows.size(); ++n)
        m_listAlarms->addTopLevelItem(new QTreeWidgetItem(RowTexts(n + 1, m_Copy.Items()[rows[n]])));
    pagectl::WidenColumnsToContents(m_listAlarms);
}

// A null item clears both the field and the current path.
void AlarmDataPage::ShowPath(const AlarmDBItem_Struct* item) {
    if (!item) {
        m_strCurrentPath.clear();
        m_edtPath->setPlainText(QString());
        return;
    }
    // Only an openable file becomes the current path; a missing one is still shown, with the
    // not-found note.
    const bool found = AlarmIndexCopy::CanOpen(item->szRecordFile);
    m_strCurrentPath = found ? item->szRecordFile : std::string();
    m_edtPath->setPlainText(QString::fromLocal8Bit(item->szRecordFile) + (found ? "" : kFileNotFound));
}

// Each abnormal load state shows one warning before the list is filled. Whatever the copy holds,
// possibly nothing, is then listed, and the first row is selected and its path shown.
void AlarmDataPage::Load() {
    const std::string index = SystemConfig::AlarmDataPath();
    const AlarmIndexLoad r = m_Copy.Load(index);
    switch (r.state) {
    case AlarmIndexState::SetAside:
        platform::ShowMessageText(platform::FillText(IDS_ALARM_INDEX_SET_ASIDE, {index, r.setAsidePath}),
                                  platform::MB_ICONWARNING);
        break;
    // Reports the header's count against the number of entries actually read, for example 10
    // against 7.
    case AlarmIndexState::Truncated:
        platform::ShowMessageText(
            platform::FillText(IDS_ALARM_INDEX_TRUNCATED, {std::to_string(r.counted), std::to_string(m_Copy.Items().size())}),
            platform::MB_ICONWARNING);
        break;
    case AlarmIndexState::Unreadable:
        platform::ShowMessageText(platform::FillText(IDS_ALARM_INDEX_UNREADABLE, {index}), platform::MB_ICONWARNING);
        break;
    default:
        break;
    }
    FillRows();
    const std::vector<size_t> rows = m_Copy.Rows();
    ShowPath(rows.empty() ? nullptr : &m_Copy.Items()[rows[0]]);
    if (!rows.empty())
        m_listAlarms->setCurrentItem(m_listAlarms->topLevelItem(0));
}

// Positions outside the listed rows, such as -1 for an item not found, are ignored.
void AlarmDataPage::OnClickRow(int row) {
    const std::vector<size_t> rows = m_Copy.Rows();
    if (row >= 0 && size_t(row) < rows.size())
        ShowPath(&m_Copy.Items()[rows[size_t(row)]]);
}

// A double-click plays the file directly, but only when it can be opened, and it also makes that
// row's file the Path.
void AlarmDataPage::OnDoubleClickRow(int row) {
    const std::vector<size_t> rows = m_Copy.Rows();
    if (row < 0 || size_t(row) >= rows.size())
        return;
    const AlarmDBItem_Struct& item = m_Copy.Items()[rows[size_t(row)]];
    if (!AlarmIndexCopy::CanOpen(item.szRecordFile))
        return;
    ShowPath(&item);
    if (!StartPlayer(item.szRecordFile))
        platform::ShowMessageId(IDS_PLAYER_FAILED);
}

void AlarmDataPage::OnPlay() {
    // A Path ending in " (File not found)" names no file: nothing starts.
    if (m_Copy.Rows().empty() || m_strCurrentPath.empty() ||
        !AlarmIndexCopy::CanOpen(m_strCurrentPath.c_str()))
        return;
    if (!StartPlayer(m_strCurrentPath))
        platform::ShowMessageId(IDS_PLAYER_FAILED);
}

// Launches the playback program in FileAlone mode on the given file.
bool AlarmDataPage::StartPlayer(const std::string& path) {
    return LaunchPlayerProgram(path, PlayerStartMode::FileAlone);
}

// Rewrites the index without the marked entries. A damaged index that was kept aside and a failed
// write each get their own warning, and both can appear together.
void AlarmDataPage::Prune() {
    const std::string index = SystemConfig::AlarmDataPath();
    std::string kept;
    const bool written = m_Copy.Prune(index, &kept);
    if (!kept.empty())
        platform::ShowMessageText(platform::FillText(IDS_ALARM_INDEX_RESTARTED, {index, kept}), platform::MB_ICONWARNING);
    if (!written)
        platform::ShowMessageText(platform::FillText(IDS_ALARM_INDEX_NOT_WRITTEN, {index}), platform::MB_ICONWARNING);
}

// Needs entries and a selected row. The marked entry leaves the list at once, and CheckRecordings
// refreshes the missing-file flags of the others.
void AlarmDataPage::OnDelete() {
    const std::vector<size_t> rows = m_Copy.Rows();
    if (rows.empty()) {
        platform::ShowMessageId(IDS_NO_ITEM_TO_DELETE);
        return;
    }
    const int row = SelectedRow();
    if (row < 0 || size_t(row) >= rows.size()) {
        platform::ShowMessageId(IDS_SELECT_ACCOUNT_TO_DELETE);
        return;
    }
    m_Copy.MarkDeleted(rows[size_t(row)]);
    m_Copy.CheckRecordings();
    FillRows();
    const std::vector<size_t> left = m_Copy.Rows();
    const int count = int(left.size());
    if (count > 0) {
        // The selection stays at row only when row is below count - 1. With 5 rows, deleting row 1
        // leaves 4, so row 1 (the former row 2) is selected; deleting row 3 or 4 selects row 0.
        const int select = row < count - 1 ? row : 0;
        m_listAlarms->setCurrentItem(m_listAlarms->topLevelItem(select));
        ShowPath(&m_Copy.Items()[left[size_t(select)]]);
    } else {
        ShowPath(nullptr);
    }
    // Prune runs after the list is updated, so the page shows the deletion even when writing the
    // index fails.
    Prune();
}

// Does nothing on an empty list. Otherwise it marks every entry and prunes. Entries written to the
// index after the last Load are not in the copy, so they survive.
void AlarmDataPage::OnClearAll() {
    if (m_Copy.Rows().empty())
        return;
    m_Copy.MarkAllDeleted();
    m_listAlarms->clear();
    ShowPath(nullptr);
    Prune();
}
