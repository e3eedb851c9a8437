/*
 * Runs the Schedule Record page and its time setting dialog. The dialog shows a date and two-digit
 * hour and minute combos for each end of a span and converts them to and from std::time_t in local
 * time. The page lists the spans of g_lpApp->m_SchRecord in the order ScheduleRows gives. Add and
 * Edit run the dialog and hand the span to ScheduleAdd or ScheduleEdit, Delete calls
 * ScheduleDelete, and a refused change is reported before the list is refilled. Table access is
 * skipped while g_lpApp is null.
 */
#include "settings/record/CScheduleRecordPage.h"

#include "core/session/App_Struct.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "settings/record/ScheduleTable.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {


// Items run from "00" to count-1 with zero padding, so each item's index equals its hour or minute
// value; TimeOf and SetControls rely on that.
QComboBox* TwoDigitCombo(QWidget* parent, int count) {
    auto* c = new QComboBox(parent);
    for (int i = 0; i < count; ++i)
        c->addItem(QString::asprintf("%.2d", i));
    return c;
}

// Shows the instant in local time as year.month.day hour:minute:second, each part zero-padded.
QString TimeText(std::time_t t) {
    const QDateTime d = QDateTime::fromSecsSinceEpoch(qint64(t));
    return QString::asprintf("%.4d.%.2d.%.2d %.2d:%.2d:%.2d", d.date().year(), d.date().month(),
                             d.date().day(), d.time().hour(), d.time().minute(), d.time().second());
}

// Reads the combo indexes as hour and minute in local time, with seconds always 0.
std::time_t TimeOf(const QDateEdit* date, const QComboBox* hour, const QComboBox* minute) {
    return std::time_t(
        QDateTime(date->date(), QTime(hour->currentIndex(), minute->currentIndex())).toSecsSinceEpoch());
}

// Selects the combo items by index, which works because TwoDigitCombo makes each index equal its
// value.
void SetControls(std::time_t t, QDateEdit* date, QComboBox* hour, QComboBox* minute) {
    const QDateTime d = QDateTime::fromSecsSinceEpoch(qint64(t));
    date->setDate(d.date());
    hour->setCurrentIndex(d.time().hour());
    minute->setCurrentIndex(d.time().minute());
}

} // namespace

CTimeSettingDialog::CTimeSettingDialog(QWidget* parent, bool editing, std::time_t start, std::time_t end)
    : QDialog(parent) {
    setWindowTitle("Time Setting");
    auto* grid = new QGridLayout(this);
    m_dtStartDate = new QDateEdit(this);
    m_dtEndDate = new QDateEdit(this);
    m_cboStartHour = TwoDigitCombo(this, 24);
    m_cboStartMinute = TwoDigitCombo(this, 60);
    m_cboEndHour = TwoDigitCombo(this, 24);
    m_cboEndMinute = TwoDigitCombo(this, 60);
    grid->addWidget(new QLabel("Start", this), 0, 0);
    grid->addWidget(m_dtStartDate, 0, 1);
    grid->addWidget(m_cboStartHour, 0, 2);
    grid->addWidget(m_cboStartMinute, 0, 3);
    grid->addWidget(new QLabel("End", this), 1, 0);
    grid->addWidget(m_dtEndDate, 1, 1);
    grid->addWidget(m_cboEndHour, 1, 2);
    grid->addWidget(m_cboEndMinute, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 2, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A new span opens with both ends 300 seconds after now; the combos drop the seconds, so
    // Start() and End() return that minute.
    if (!editing) {
        start = end = std::time(nullptr) + 5 * 60;
    }
    SetControls(start, m_dtStartDate, m_cboStartHour, m_cboStartMinute);
    SetControls(end, m_dtEndDate, m_cboEndHour, m_cboEndMinute);
}

std::time_t CTimeSettingDialog::Start() const {
    return TimeOf(m_dtStartDate, m_cboStartHour, m_cboStartMinute);
}

std::time_t CTimeSettingDialog::End() const {
    return TimeOf(m_dtEndDate, m_cboEndHour, m_cboEndMinute);
}

CScheduleRecordPage::CScheduleRecordPage() : CSettingsPage(298, "Schedule Record") {}

BOOL CScheduleRecordPage::OnInitDialog() {
    // The layout and buttons are built only once; later calls just refill the list.
    if (!m_fBuilt) {
        auto* grid = new QGridLayout(this);
        m_listSchedule = new QTreeWidget(this);
        m_listSchedule->setRootIsDecorated(false);
        m_listSchedule->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_listSchedule->setHeaderLabels({"NO.", "Start", "End"});
        m_listSchedule->setColumnWidth(0, 50);
        m_listSchedule->setColumnWidth(1, 140);
        m_listSchedule->setColumnWidth(2, 140);
        grid->addWidget(m_listSchedule, 0, 0, 1, 3);
        m_btnAdd = new QPushButton("Add", this);
        m_btnEdit = new QPushButton("Edit", this);
        m_btnDelete = new QPushButton("Delete", this);
        grid->addWidget(m_btnAdd, 1, 0);
        grid->addWidget(m_btnEdit, 1, 1);
        grid->addWidget(m_btnDelete, 1, 2);
        connect(m_btnAdd, &QPushButton::clicked, this, &CScheduleRecordPage::OnAdd);
        connect(m_btnEdit, &QPushButton::clicked, this, &CScheduleRecordPage::OnEdit);
        connect(m_btnDelete, &QPushButton::clicked, this, &CScheduleRecordPage::OnDelete);
        m_fBuilt = true;
    }
    FillRows(-1);
    return TRUE;
}

int CScheduleRecordPage::RunTimeDialog(CTimeSettingDialog& dialog) {
    return dialog.exec();
}

// QTreeWidget selects one item at a time by default, so the first selected item gives the row, or
// -1 when none is selected.
int CScheduleRecordPage::SelectedRow() const {
    const QList<QTreeWidgetItem*> sel = m_listSchedule->selectedItems();
    return sel.isEmpty() ? -1 : m_listSchedule->indexOfTopLevelItem(sel.first());
}

// List row n (from 0) shows the number n+1 and the entry ScheduleRows(t)[n]. A select outside the
// filled rows leaves nothing selected, and with g_lpApp null the list stays empty.
void CScheduleRecordPage::FillRows(int select) {
    m_listSchedule->clear();
    if (!g_lpApp)
        return;
    const CSchRecord& t = g_lpApp->m_SchRecord;
    int n = 0;
    for (int entry : ScheduleRows(t)) {
        ++n;
        m_listSchedule->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(n), TimeText(t.m_aSchedule[entry].start), TimeText(t.m_aSchedule[entry].end)}));
    }
    if (select >= 0 && select < m_listSchedule->topLevelItemCount())
        m_listSchedule->setCurrentItem(m_listSchedule->topLevelItem(select));
}

namespace {

// The three messages of the table's rules are the page's own texts.
bool ReportScheduleResult(ScheduleResult r) {
    // Any result other than the three refusals counts as success and the caller refills the list;
    // after a refusal the list stays as it was.
    switch (r) {
    case ScheduleResult::WrongSetting:
        platform::ShowMessageText("Time setting is wrong");
        return false;
    case ScheduleResult::Covered:
        platform::ShowMessageText("Time setting is covered with other setting");
        return false;
    case ScheduleResult::TooMany:
        platform::ShowMessageText("Schedule record setting is too many,you could not add any more.");
        return false;
    default:
        return true;
    }
}

} // namespace

void CScheduleRecordPage::OnAdd() {
    if (!g_lpApp)
        return;
    CSchRecord& t = g_lpApp->m_SchRecord;
    // The edit flag is cleared before adding; OnEdit sets it only while its own dialog is open.
    t.m_fScheduleEdited = FALSE;
    CTimeSettingDialog dlg(this, false, 0, 0);
    // A cancelled dialog leaves the table untouched.
    if (RunTimeDialog(dlg) != QDialog::Accepted)
        return;
    if (ReportScheduleResult(ScheduleAdd(t, dlg.Start(), dlg.End())))
        FillRows(-1);
}

void CScheduleRecordPage::OnEdit() {
    const int row = SelectedRow();
    if (row < 0 || !g_lpApp) {
        // With no row selected, Edit shows the same message as Delete.
        platform::ShowMessageId(IDS_SELECT_ACCOUNT_TO_DELETE);
        return;
    }
    CSchRecord& t = g_lpApp->m_SchRecord;
    const int entry = ScheduleRows(t)[size_t(row)];
    // The flag stays TRUE while the dialog runs and is cleared whatever the answer.
    t.m_fScheduleEdited = TRUE;
    CTimeSettingDialog dlg(this, true, t.m_aSchedule[entry].start, t.m_aSchedule[entry].end);
    const int result = RunTimeDialog(dlg);
    t.m_fScheduleEdited = FALSE;
    if (result != QDialog::Accepted)
        return;
    // ScheduleEdit is given the list row, not the entry index looked up above.
    if (ReportScheduleResult(ScheduleEdit(t, row, dlg.Start(), dlg.End())))
        FillRows(-1);
}

void CScheduleRecordPage::OnDelete() {
    const int row = SelectedRow();
    if (row < 0 || !g_lpApp) {
        platform::ShowMessageId(IDS_SELECT_ACCOUNT_TO_DELETE);
        return;
    }
    // ScheduleDelete answers with the row to select afterwards; FillRows ignores it when it is out
    // of range.
    const int select = ScheduleDelete(g_lpApp->m_SchRecord, row);
    FillRows(select);
}
