/*
 * Builds a form for one playback request to a DVR: search type, disk, channel, event type and a
 * date and time, sent as "/SearchPlayBack.cgi". The disk and channel lists are filled on the first
 * show, from the device's disk map and the product id. OK turns the selected texts into a
 * PlaybackSearchRequest_Struct, checks that a disk (and for an event search, a channel) is chosen,
 * and sends it. The dialog closes only after a successful event search.
 */
#include "settings/search/CPlaybackSearchDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "core/net/CGICommandTable.h"
#include "core/session/App_Struct.h"
#include "core/session/SystemModel.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/search/DeviceRequest.h"
#include "services/search/DvrDiskMap.h"

namespace {

// The combos are editable, but NoInsert means typed text never becomes an item. That is why
// SelectedText compares the typed text against the current item.
QComboBox* MakeCombo(QWidget* parent, int id) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// A sorted combo's items: added in text order.
void AddSorted(QComboBox* combo, QStringList items) {
    // QStringList::sort orders by case-sensitive text. For example, {"TIME SEARCH", "EVENT
    // SEARCH"} becomes "EVENT SEARCH" at index 0 and "TIME SEARCH" at index 1.
    items.sort();
    combo->addItems(items);
}

// The selected item's text; empty when the typed text is no item.
QString SelectedText(const QComboBox* combo) {
    // If the user types "AL" while "ALARM" is current, the texts differ and the result is empty.
    // An index of -1 also gives an empty result.
    const int i = combo->currentIndex();
    return i >= 0 && combo->itemText(i) == combo->currentText() ? combo->itemText(i) : QString();
}

int SelectedIndex(const QComboBox* combo) {
    return SelectedText(combo).isEmpty() ? -1 : combo->currentIndex();
}

} // namespace

// The channel and event type are sent only for an event search; the date, time and disk are always
// sent, in this order.
std::vector<std::pair<std::string, std::string>>
PlaybackSearchParameters(const PlaybackSearchRequest_Struct& r) {
    std::vector<std::pair<std::string, std::string>> p;
    if (r.fEventSearch) {
        p.emplace_back("searchType", "event");
        p.emplace_back("channelNum", std::to_string(r.iChannelIndex));
        // "0" stands for ALARM and "1" for MOTION.
        p.emplace_back("eventType", r.fAlarmEvent ? "0" : "1");
    } else {
        p.emplace_back("searchType", "time");
    }
    p.emplace_back("year", std::to_string(r.iYear));
    p.emplace_back("month", std::to_string(r.iMonth));
    p.emplace_back("day", std::to_string(r.iDay));
    p.emplace_back("hour", std::to_string(r.iHour));
    p.emplace_back("min", std::to_string(r.iMinute));
    p.emplace_back("sec", std::to_string(r.iSecond));
    p.emplace_back("hddNum", r.strHddNum);
    return p;
}

std::string PlaybackDiskValue(const std::string& diskName) {
    if (diskName == "ALL")
        return "ALL";
    // A name that yields no disk number gives an empty string, which OnOK treats as no disk
    // chosen.
    const auto n = DiskNumberFromName(diskName);
    return n ? std::to_string(*n) : std::string();
}

// Only exact product ids match; any other id, including an empty one, gives 0 channels.
int PlaybackChannelCount(const std::string& productId) {
    if (productId == "K83R")
        return 4;
    if (productId == "K85R")
        return 8;
    if (productId == "K87R")
        return 16;
    return 0;
}

CPlaybackSearchDialog::CPlaybackSearchDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Playback Search");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pSearchTypeCombo = MakeCombo(this, 1511);
    m_pDiskCombo = MakeCombo(this, 1514);
    m_pChannelCombo = MakeCombo(this, 1515);
    m_pEventTypeCombo = MakeCombo(this, 1519);
    form->addRow("Search Type :", m_pSearchTypeCombo);
    form->addRow("HDD Num :", m_pDiskCombo);
    form->addRow("Channel Num :", m_pChannelCombo);
    form->addRow("Event Type :", m_pEventTypeCombo);
    layout->addLayout(form);

    auto* group = new QGroupBox("Date && Time", this);
    auto* groupLayout = new QHBoxLayout(group);
    m_pDatePicker = new QDateEdit(QDate::currentDate(), group);
    m_pDatePicker->setObjectName("1521");
    m_pDatePicker->setDisplayFormat("dddd, MMMM d, yyyy");
    // These limits keep date.year() - 2000 in OnOK within 0 to 99.
    m_pDatePicker->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31)); // the device keeps two-digit years
    m_pDatePicker->setCalendarPopup(true);
    m_pTimePicker = new QTimeEdit(QTime::currentTime(), group);
    m_pTimePicker->setObjectName("1525");
    m_pTimePicker->setDisplayFormat("HH:mm:ss");
    groupLayout->addWidget(m_pDatePicker, 1);
    groupLayout->addWidget(m_pTimePicker);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CPlaybackSearchDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This is connected before OnInitDialog fills the combos, so selecting the first search type
    // there already enables or disables the channel and event combos.
    connect(m_pSearchTypeCombo, &QComboBox::currentIndexChanged, this,
            &CPlaybackSearchDialog::OnSelchangeSearchType);
}

void CPlaybackSearchDialog::showEvent(QShowEvent* event) {
    if (!m_fInitialised) {
        m_fInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

BOOL CPlaybackSearchDialog::OnInitDialog() {
    AddSorted(m_pSearchTypeCombo, {"TIME SEARCH", "EVENT SEARCH"});
    AddSorted(m_pEventTypeCombo, {"MOTION", "ALARM"});
    // addItems on an empty combo makes item 0 current, so each combo is reset to no choice until
    // the lists are known to be usable.
    m_pSearchTypeCombo->setCurrentIndex(-1);
    m_pEventTypeCombo->setCurrentIndex(-1);
    m_pDiskCombo->setCurrentIndex(-1);
    // A list that cannot be filled leaves it and the ones after it without a choice.
    if (!FillDiskList() || !FillChannelList())
        return TRUE;
    // After sorting, index 0 is "EVENT SEARCH" and "ALARM", and the first disk and channel in
    // their lists.
    m_pSearchTypeCombo->setCurrentIndex(0);
    m_pDiskCombo->setCurrentIndex(0);
    m_pChannelCombo->setCurrentIndex(0);
    m_pEventTypeCombo->setCurrentIndex(0);
    return TRUE;
}

BOOL CPlaybackSearchDialog::FillDiskList() {
    bool cut = false;
    // cut tells DiskListFailureText whether the device's answer ended early, so the failure
    // message can say so.
    const std::optional<DvrDiskMap> map = FetchDvrDiskMap(&cut);
    if (!map) {
        // Said at once and again at OK, so that the empty list is not taken
        // for a device without disks.
        m_uDiskListFailure = DiskListFailureText(cut);
        platform::ShowMessageId(m_uDiskListFailure);
        return FALSE;
    }
    m_byDiskMap = map->byDiskMap;
    QStringList names;
    for (int n : map->PresentDisks())
        names << QString::fromStdString(DiskName(n));
    // "ALL" is sorted in with the disk names, so its place depends on text order rather than being
    // always last.
    names << "ALL";
    AddSorted(m_pDiskCombo, names);
    // addItems would leave the first disk current; the choice is cleared here and made only in
    // OnInitDialog once the channels are also known.
    m_pDiskCombo->setCurrentIndex(-1);
    return TRUE;
}

BOOL CPlaybackSearchDialog::FillChannelList() {
    // With no g_lpApp the product id is empty, giving 0 channels and a FALSE result.
    const int channels = PlaybackChannelCount(g_lpApp ? g_lpApp->str_ProductID : std::string());
    for (int ch = 1; ch <= channels; ++ch)
        m_pChannelCombo->addItem(QString::number(ch));
    m_pChannelCombo->setCurrentIndex(-1);
    return channels > 0;
}

void CPlaybackSearchDialog::OnSelchangeSearchType() {
    // Any other selection, including none, keeps the channel and event combos enabled.
    const bool time = SelectedText(m_pSearchTypeCombo) == "TIME SEARCH";
    m_pChannelCombo->setEnabled(!time);
    m_pEventTypeCombo->setEnabled(!time);
}

void CPlaybackSearchDialog::OnOK() {
    PlaybackSearchRequest_Struct r;
    const QDate date = m_pDatePicker->date();
    const QTime time = m_pTimePicker->time();
    // For example, a date in 2024 is sent as year 24.
    r.iYear = date.year() - 2000;
    r.iMonth = date.month();
    r.iDay = date.day();
    r.iHour = time.hour();
    r.iMinute = time.minute();
    r.iSecond = time.second();
    // This is -1 when no channel item is selected; only an event search needs it.
    r.iChannelIndex = SelectedIndex(m_pChannelCombo);
    r.strHddNum = PlaybackDiskValue(SelectedText(m_pDiskCombo).toStdString());
    r.fAlarmEvent = SelectedText(m_pEventTypeCombo) == "ALARM";
    r.fEventSearch = SelectedText(m_pSearchTypeCombo) == "EVENT SEARCH";
    // The device needs a disk, and an event search a channel.
    if (r.strHddNum.empty()) {
        // A stored disk-list failure explains the empty disk list better than a plain no-disk
        // message.
        platform::ShowMessageId(m_uDiskListFailure ? m_uDiskListFailure : IDS_NO_HDD);
        return;
    }
    if (r.fEventSearch && r.iChannelIndex < 0) {
        platform::ShowMessageId(IDS_SELECT_ITEM);
        return;
    }
    // A successful time search leaves the dialog open; only an event search that is sent
    // successfully closes it as Accepted.
    if (SendSearchPlayBack(r) && r.fEventSearch)
        done(QDialog::Accepted);
}

BOOL CPlaybackSearchDialog::SendSearchPlayBack(const PlaybackSearchRequest_Struct& request) {
    CCGIRequest cgi = SessionRequest(CGI_SEARCHPLAYBACK);
    for (const auto& [name, value] : PlaybackSearchParameters(request))
        cgi.AddParameter(name, value);
    // length goes in as the buffer size and comes back as the reply length; the reply itself is
    // not read.
    BYTE reply[1024];
    DWORD length = sizeof reply;
    return SendSessionRequest(cgi, reply, &length);
}
