/*
 * Lists the log entries set by SetLogList that pass an event mask. Each check box flips one event
 * bit and refills the list. Columns and the first fill come from OnInitDialog on the first show,
 * so SetLogList and SetReplyCut must be called before that. The DVR family adds a channel column.
 */
#include "settings/search/CServerLogDialogBase.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "settings/pages/PageControls.h"
#include "settings/search/CutReplyText.h"

namespace {

constexpr int kColumnsPerRow = 4;

} // namespace

// The mask starts from the family's initial mask, while every box starts checked with its m_fShow
// entry set to 1.
CServerLogDialogBase::CServerLogDialogBase(ServerLogFamily family, int resourceId, QWidget* parent)
    : QDialog(parent), m_family(family), m_iResourceId(resourceId),
      m_dwEventMask(ServerLogInitialMask(family)) {
    setWindowTitle("Server Log");
    auto* layout = new QVBoxLayout(this);
    m_pCutNotice = NewCutNotice(this);
    layout->addWidget(m_pCutNotice);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName("1435");
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumSize(family == ServerLogFamily::Dvr ? 460 : 420, 300);
    layout->addWidget(m_pList);

    auto* grid = new QGridLayout;
    size_t count = 0;
    const ServerLogEventKind* kinds = ServerLogCheckBoxes(family, count);
    int shown = 0;
    for (size_t i = 0; i < count; ++i) {
        const ServerLogEventKind& kind = kinds[i];
        auto* box = new QCheckBox(QString::fromLatin1(kind.lpszLabel), this);
        box->setObjectName(QString::number(kind.iCheckBoxId));
        box->setChecked(true);
        m_boxes[kind.iCheckBoxId] = box;
        m_fShow[kind.iCheckBoxId] = 1;
        // A hidden kind still gets a box and an m_fShow entry, but no grid cell and no click
        // handler.
        if (kind.fHidden) {
            box->hide();
            continue;
        }
        // Visible boxes fill rows of four; for example, the fifth visible box (shown = 4) goes to
        // row 1, column 0.
        grid->addWidget(box, shown / kColumnsPerRow, shown % kColumnsPerRow);
        ++shown;
        const int id = kind.iCheckBoxId;
        connect(box, &QCheckBox::clicked, this, [this, id] { OnCheckBoxClicked(id); });
    }
    layout->addLayout(grid);
    m_pButtons = new QHBoxLayout;
    m_pButtons->addStretch(1);
    layout->addLayout(m_pButtons);
}

void CServerLogDialogBase::SetLogList(const BYTE* plogList, int count) {
    m_plogList = plogList;
    // A null list means no entries. Otherwise the count is clamped, so -3 gives 0 and any count
    // above kServerLogMaxEntries gives kServerLogMaxEntries.
    m_iCount = plogList ? std::clamp(count, 0, kServerLogMaxEntries) : 0;
}

void CServerLogDialogBase::SetReplyCut(bool cut) {
    m_fReplyCut = cut;
}

QCheckBox* CServerLogDialogBase::CheckBox(int id) const {
    auto it = m_boxes.find(id);
    return it == m_boxes.end() ? nullptr : it->second;
}

void CServerLogDialogBase::showEvent(QShowEvent* event) {
    if (!m_fInitialised) {
        m_fInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

BOOL CServerLogDialogBase::OnInitDialog() {
    QStringList headers{"NO.", QString::fromStdString(platform::LoadStringText(8570)),
                        QString::fromStdString(platform::LoadStringText(8571))};
    std::vector<int> widths{40, 210, 150};
    if (m_family == ServerLogFamily::Dvr) {
        headers << QString::fromStdString(platform::LoadStringText(8572));
        widths.push_back(40);
    }
    // The notice counts every entry read, not only those that pass the mask.
    ShowCutNotice(m_pCutNotice, m_fReplyCut, IDS_LOG_CUT_SHORT, m_iCount);
    m_pList->setColumnCount(int(headers.size()));
    m_pList->setHeaderLabels(headers);
    for (int c = 0; c < int(widths.size()); ++c) {
        m_pList->setColumnWidth(c, widths[size_t(c)]);
        m_pList->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    FillList();
    return TRUE;
}

void CServerLogDialogBase::FillList() {
    m_pList->clear();
    int row = 0;
    // Row numbers count only the entries shown, so they stay continuous when kinds are hidden.
    for (int i = 0; i < m_iCount; ++i) {
        const SERVER_LOG_RECORD record = ServerLogRecordAt(m_plogList, i);
        if (!IsServerLogEntryShown(record, m_dwEventMask))
            continue;
        char number[16];
        std::snprintf(number, sizeof number, "%2d", ++row);
        QStringList cells{number, QString::fromLatin1(ServerLogEventText(m_family, record).c_str()),
                          QString::fromLatin1(ServerLogTimeText(m_family, record).c_str())};
        if (m_family == ServerLogFamily::Dvr)
            cells << QString::fromStdString(ServerLogChannelText(record));
        auto* item = new QTreeWidgetItem(cells);
        for (int c = 0; c < cells.size(); ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
        m_pList->addTopLevelItem(item);
    }
    pagectl::WidenColumnsToContents(m_pList);
    // A click has already toggled the box itself, so each box is set again from m_fShow to keep
    // the two in step.
    for (auto& [id, box] : m_boxes)
        box->setChecked(m_fShow[id]);
}

void CServerLogDialogBase::OnCheckBoxClicked(int id) {
    size_t count = 0;
    const ServerLogEventKind* kinds = ServerLogCheckBoxes(m_family, count);
    // The bit comes from the kind whose box id matches; if no kind matches, bit stays 0 and the
    // mask is unchanged.
    DWORD bit = 0;
    for (size_t i = 0; i < count; ++i)
        if (kinds[i].iCheckBoxId == id)
            bit = kinds[i].dwEventBit;
    m_fShow[id] = !m_fShow[id];
    if (m_fShow[id])
        m_dwEventMask |= bit;
    else
        m_dwEventMask &= ~bit;
    FillList();
}
