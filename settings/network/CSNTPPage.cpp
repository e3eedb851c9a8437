/*
 * Lays out the time page, where the operator chooses between an SNTP server and a date and time
 * entered by hand. The server choice has a time-zone list and either a named server or the
 * automatic one. OnInitDialog loads the mode, server name and zone from g_lpApp->m_SysCfgSNTP,
 * then ShowTimeMode and ShowServerChoice set the radios and which controls are visible. UpdateData
 * moves the server text and zone index between the members and the controls. GetValues and
 * BuildSyncTimeRequest both take the controls' data first, and OnSyncTime sends the built request
 * with QuiloSendCommand.
 */
#include "settings/network/CSNTPPage.h"

#include <QDate>
#include <QDateEdit>
#include <QTimeEdit>

#include <algorithm>

#include "core/config/SysCfgFieldText.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SessionRequest.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/config/TimeZoneTable.h"
#include "settings/MySystemDialog.h"
#include "settings/SettingsMessages.h"
#include "settings/pages/PageControls.h"
#include "widgets/InputRules.h"

using namespace pagectl;

namespace {
constexpr size_t kServerMax = 27;
} // namespace

CSNTPPage::CSNTPPage() : CSettingsPage(309, "Server Time Config") {}

CSNTPPage::~CSNTPPage() = default;

BOOL CSNTPPage::OnInitDialog() {
    const int h = 22;
    m_pFromServer = Radio(this, 1449, QStringLiteral("Correct time from SNTP server"), {20, 20, 300, h});
    m_pZoneLabel = Label(this, QStringLiteral("GMT:"), {40, 52, 100, h});
    m_pZone = Combo(this, 1195, {40, 76, 400, h}, {});
    m_pServerLabel = Label(this, QStringLiteral("SNTP Server:"), {40, 110, 120, h});
    m_pNamed = Radio(this, 1452, QString(), {40, 136, 20, h});
    m_pServer = Edit(this, 1040, {64, 136, 250, h});
    m_pAutomatic = Radio(this, 1453, QStringLiteral("  Automatic"), {40, 166, 200, h});
    m_pByUser = Radio(this, 1450, QStringLiteral("Correct time by user"), {20, 200, 300, h});
    m_pDateLabel = Label(this, QStringLiteral("Date"), {40, 232, 60, h}, 240);
    // Starts at today's date; no stored date is loaded into the picker, either here or in
    // UpdateData.
    m_pDatePicker = new QDateEdit(QDate::currentDate(), this);
    m_pDatePicker->setObjectName(QStringLiteral("239"));
    m_pDatePicker->setDisplayFormat(QStringLiteral("yyyy / MM / dd"));
    m_pDatePicker->setGeometry(110, 232, 150, h);
    m_pTimeLabel = Label(this, QStringLiteral("Time"), {40, 264, 60, h}, 241);
    m_pTimePicker = new QTimeEdit(QTime::currentTime(), this);
    m_pTimePicker->setObjectName(QStringLiteral("238"));
    m_pTimePicker->setDisplayFormat(QStringLiteral("HH : mm : ss"));
    m_pTimePicker->setGeometry(110, 264, 150, h);
    auto* sync = Button(this, 1068, QStringLiteral("Sync Time"), {330, 300, 110, 26});

    // The time server's name: host-name characters only, at most 27.
    connect(m_pServer, &QLineEdit::textEdited, m_pServer, [this] {
        // Setting the text from code does not emit textEdited, so this rewrite does not trigger
        // the handler again.
        inputrules::RewriteBox(
            m_pServer,
            inputrules::CutToUtf8Bytes(inputrules::HostNameCharactersOnly(m_pServer->text()), kServerMax));
    });
    connect(m_pFromServer, &QRadioButton::clicked, this, [this] {
        // Each radio handler sets its member before redrawing, so GetValues and the sync request
        // read the choice that was just pressed.
        m_bTimeMode = 1;
        ShowTimeMode(1);
    });
    connect(m_pByUser, &QRadioButton::clicked, this, [this] {
        m_bTimeMode = 0;
        ShowTimeMode(0);
    });
    connect(m_pNamed, &QRadioButton::clicked, this, [this] {
        m_bAutoServer = 0;
        ShowServerChoice(false);
    });
    connect(m_pAutomatic, &QRadioButton::clicked, this, [this] {
        m_bAutoServer = 1;
        ShowServerChoice(true);
    });
    connect(sync, &QPushButton::clicked, this, [this] { OnSyncTime(); });

    const SYSCFG_SNTP& sntp = g_lpApp->m_SysCfgSNTP;
    m_bTimeMode = sntp.bTimeMode;
    m_strSNTPServer = FieldText(sntp.szSNTPServer);
    for (const TIME_ZONE_ENTRY& zone : g_TimeZoneTable)
        m_pZone->addItem(Text(zone.uStringId));
    // The longest zone names need more than the list's place: it grows to the
    // page's right edge, and leftwards under the label when that is not enough.
    if (const int want = m_pZone->sizeHint().width(); want > m_pZone->width()) {
        const int right = CPropertyPage::kPageWidth - 10;
        // The width is capped at right - 20, so the list starts no further left than x = 20. If
        // right were 450: a wanted width of 500 gives w = 430 and x = min(40, 20) = 20, and a
        // wanted width of 420 gives x = min(40, 30) = 30.
        const int w = std::min(want, right - 20);
        m_pZone->setGeometry(std::min(m_pZone->x(), right - w), m_pZone->y(), w, m_pZone->height());
    }
    // A stored zone outside the table becomes -1. That leaves the list with no selection, and
    // BuildSyncTimeRequest then asks for a zone.
    m_iTimeZone = sntp.bTimeZone < kTimeZoneCount ? sntp.bTimeZone : -1;
    // This affects the display only: any stored mode other than 1 shows the date and time
    // controls.
    ShowTimeMode(m_bTimeMode == 1 ? 1 : 0);
    // The mode stays as stored until a button is pressed.
    m_bAutoServer = m_strSNTPServer.empty() ? 1 : 0;
    ShowServerChoice(m_bAutoServer == 1);
    // Fills the server box and selects the zone from the members loaded above.
    UpdateData(FALSE);
    return TRUE;
}

void CSNTPPage::ShowTimeMode(int mode) {
    const bool fromServer = mode == 1;
    m_pFromServer->setChecked(fromServer);
    m_pByUser->setChecked(!fromServer);
    // The two groups are shown in turn: date and time for the hand-set mode, zone and server
    // controls for the server mode.
    Show({m_pDatePicker, m_pTimePicker, m_pDateLabel, m_pTimeLabel}, !fromServer);
    Show({m_pZoneLabel, m_pZone, m_pServerLabel, m_pNamed, m_pAutomatic, m_pServer}, fromServer);
}

void CSNTPPage::ShowServerChoice(bool automatic) {
    m_pAutomatic->setChecked(automatic);
    m_pNamed->setChecked(!automatic);
    // The name box is editable only while a named server is chosen.
    m_pServer->setEnabled(!automatic);
}

void CSNTPPage::UpdateData(BOOL fSaveAndValidate) {
    if (fSaveAndValidate) {
        // Only the server text and zone index are taken here. The mode and server choice live in
        // members set by the radio handlers, and the date and time are read straight from the
        // pickers.
        m_strSNTPServer = Std(m_pServer->text());
        m_iTimeZone = m_pZone->currentIndex();
        return;
    }
    inputrules::RewriteBox(m_pServer, Qt8(m_strSNTPServer));
    m_pZone->setCurrentIndex(m_iTimeZone);
}

void CSNTPPage::GetValues(SNTPPageValues& values) {
    UpdateData(TRUE);
    values.bAutoSNTP = m_bAutoServer;
    values.strServer = m_strSNTPServer;
    values.iTimeZone = m_iTimeZone;
    values.bTimeMode = m_bTimeMode;
}

std::string CSNTPPage::BuildSyncTimeRequest() {
    CCGIRequest request = SessionRequest(CGI_SYNCTIME);
    UpdateData(TRUE);
    request.AddParameter("Mode", m_bTimeMode);
    // Mode 0 sends the pickers' date and time and returns at once, so the zone and server checks
    // below apply only to the other modes.
    if (m_bTimeMode == 0) {
        const QDate date = m_pDatePicker->date();
        const QTime time = m_pTimePicker->time();
        request.AddParameter("Year", date.year());
        request.AddParameter("Month", date.month());
        request.AddParameter("Day", date.day());
        request.AddParameter("Hour", time.hour());
        request.AddParameter("Minute", time.minute());
        request.AddParameter("Second", time.second());
        return request.URL();
    }
    // The index is checked at both ends, because m_iTimeZone is -1 when the list has no selection.
    const TIME_ZONE_ENTRY* zone = m_iTimeZone >= 0 && static_cast<size_t>(m_iTimeZone) < kTimeZoneCount
                                      ? &g_TimeZoneTable[m_iTimeZone]
                                      : nullptr;
    if (!zone) {
        platform::ShowMessageId(IDS_CHOOSE_TIME_ZONE);
        return {};
    }
    request.AddParameter("ServerMode", m_bAutoServer);
    if (m_bAutoServer == 0) {
        // The check runs on the text taken from the box, whether it was typed or loaded.
        if (!inputrules::IsHostNameText(m_strSNTPServer)) {
            platform::ShowMessageId(IDS_TIME_SERVER_NAME_RULES);
            return {};
        }
        request.AddParameter("Server", m_strSNTPServer);
    } else {
        // The automatic server: the stored server name becomes empty too.
        m_strSNTPServer.clear();
    }
    request.AddParameter("NationID", m_iTimeZone);
    // The zone's GMT offset is sent as Hour and Minute, alongside its table index as NationID.
    request.AddParameter("Hour", zone->cGMTHour);
    request.AddParameter("Minute", zone->cGMTMinute);
    return request.IsValid() ? request.URL() : std::string();
}

void CSNTPPage::OnSyncTime() {
    const std::string url = BuildSyncTimeRequest();
    if (url.empty())
        return;
    // The settings window stores the SNTP values once this handler has returned.
    if (MySystemDialog* dialog = SystemDialog())
        platform::PostMessage(dialog->Handle(), WM_POSTSYNCTIMEDONE);
    // The reply buffer holds 2048 bytes, and length starts at that size.
    BYTE reply[2048];
    DWORD length = sizeof reply;
    CommandStatus_Struct status;
    // A failed send only shows the timeout message; the notice posted above has already gone out
    // by then.
    if (!QuiloSendCommand(CGI_SYNCTIME, url.c_str(), static_cast<DWORD>(url.size()), nullptr, 0, &status,
                          sizeof status, reply, &length, 15, 15, FALSE))
        platform::ShowMessageId(IDS_SEND_COMMAND_TIMEOUT);
}
