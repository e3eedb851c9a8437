/*
 * Backs the "General" settings page. OnInitDialog reads the firmware version, turbo step, MAC
 * address, title and channel names from the app state, hides the controls the model or its
 * firmware lacks, and then fills the boxes through UpdateData(FALSE). UpdateData(TRUE) reads the
 * boxes back, before GetValues and before a log reading starts. The "Server Log" button toggles a
 * CServerLogReader, with m_bFetchState at 1 while it runs and at 2 otherwise. The reading's
 * outcome comes back as a WM_POSTGETLOGSTATUS window message, which event() handles by showing
 * results and calling EndFetch.
 */
#include "settings/system/ToolBoxPropertyPage.h"

#include <cstdio>

#include "core/config/SysCfgFieldText.h"
#include "core/config/TextHelpers.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "settings/pages/PageControls.h"
#include "settings/search/SearchProgress.h"
#include "settings/search/ServerLogDialog.h"
#include "settings/sheet/ProgressMailbox.h"
#include "widgets/InputRules.h"

using namespace pagectl;

ToolBoxPropertyPage::ToolBoxPropertyPage() : CSettingsPage(277, "General") {}

ToolBoxPropertyPage::~ToolBoxPropertyPage() {
    // The reading is cancelled before the window handle given to it is unregistered.
    m_logReader.Cancel();
    if (m_hWnd)
        platform::UnregisterWindow(m_hWnd);
}

BOOL ToolBoxPropertyPage::OnInitDialog() {
    const int h = 22;
    Label(this, QStringLiteral("Firmware Version:"), {30, 25, 140, h});
    auto* firmware = Label(this, QString(), {180, 25, 150, h}, 1305);
    Label(this, QStringLiteral("Turbo step :"), {30, 60, 140, h});
    QStringList steps;
    // Entries 1..30, so a combo index is the step minus one.
    for (int i = 1; i <= 30; ++i)
        steps << QString::number(i);
    m_pTurbo = Combo(this, 1195, {180, 60, 80, h}, steps);
    Label(this, QStringLiteral("Mac address :"), {30, 95, 140, h});
    auto* mac = Label(this, QString(), {180, 95, 180, h}, 1316);
    m_pServerLog = Button(this, 1068, QStringLiteral("Server Log"), {30, 135, 110, 26});
    m_pMaxLogLabel = Label(this, QStringLiteral("MAX LOG LIST :"), {180, 137, 120, h}, 1443);
    m_pMaxLog = Edit(this, 1042, {300, 137, 70, h});
    auto* titleLabel = Label(this, QStringLiteral("Title :"), {30, 185, 140, h}, 1473);
    m_pTitle = Edit(this, 1474, {180, 185, 120, h});
    auto* ch1Label = Label(this, QStringLiteral("CH1 Name:"), {30, 220, 140, h}, 1504);
    m_pCH1 = Edit(this, 1475, {180, 220, 60, h});
    auto* ch2Label = Label(this, QStringLiteral("CH2 Name:"), {30, 255, 140, h}, 1505);
    m_pCH2 = Edit(this, 1476, {180, 255, 60, h});
    // The limits are in bytes of text, not in characters.
    inputrules::LimitTextBytes(m_pTitle, kTitleMax);
    inputrules::LimitTextBytes(m_pCH1, kNameMax);
    inputrules::LimitTextBytes(m_pCH2, kNameMax);
    connect(m_pMaxLog, &QLineEdit::textEdited, this, [this] { OnMaxLogChange(); });
    connect(m_pServerLog, &QPushButton::clicked, this, [this] { OnServerLog(); });
    // Registered only once, so a second OnInitDialog keeps the same handle.
    if (!m_hWnd)
        m_hWnd = platform::RegisterWindow(this);
    // textEdited fires only on the user's typing, not on setText, so filling the box does not set
    // the flag.
    connect(m_pTitle, &QLineEdit::textEdited, this, [this] { m_fTitleEdited = true; });

    const App_Struct& app = *g_lpApp;
    const std::string fw = app.str_FWVersion.Get();
    if (fw.size() >= 4) {
        char text[16];
        std::snprintf(text, sizeof text, "%c.%c.%c.%c", fw[0], fw[1], fw[2], fw[3]);
        m_strFirmwareVersion = text;
    }
    const BYTE step = app.b_TurboRepeatStep.load();
    // A stored step in 1..30 wins, e.g. 5 selects index 4; otherwise an index already held is
    // kept, and only a page with none takes the local option.
    if (step >= 1 && step <= 30)
        m_iTurboIndex = step - 1;
    else if (m_iTurboIndex < 0)
        m_iTurboIndex = LocalOptions().iTurboIndex;
    const std::string macText = app.sz_MACAddress.Get();
    // "001122AABBCC" shows as "00:11:22:AA:BB:CC"; a shorter value leaves the text empty.
    if (macText.size() >= 12) {
        std::string m;
        for (int i = 0; i < 6; ++i) {
            if (i)
                m += ':';
            m += macText.substr(static_cast<size_t>(i) * 2, 2);
        }
        m_strMACAddress = m;
    }
    const std::string product = app.str_ProductID.Get();
    const bool dvr = IsModelK87RFamily(product);
    const bool k32r = IsModelK32R(product);
    // Channel names are offered only on the K32R, and only when CompareVersion against "1010" does
    // not return 2.
    const bool names = k32r && CompareVersion("1010", fw) != 2;
    if ((k32r && CompareVersion("1007", fw) == 2) || IsModelK77SFamily(product))
        Show({m_pServerLog, m_pMaxLogLabel, m_pMaxLog}, false);
    // The title is shown for the K87R family and for the K32R; every other model hides the title
    // and both name boxes.
    if (dvr || k32r) {
        // The stored title is cut to kTitleMax bytes for the box; GetValues can still return the
        // uncut title.
        m_strTitle = inputrules::CutToUtf8Bytes(FieldText(app.m_SysCfgSYSTEM.szTitle), kTitleMax);
        if (names) {
            // The two names are 8-byte fields, one after the other, each cut to kNameMax bytes.
            const char* chName = reinterpret_cast<const char*>(app.m_SysCfgRS485.bytes + 0x2c);
            m_strCH1Name = inputrules::CutToUtf8Bytes(FieldText(chName, 8), kNameMax);
            m_strCH2Name = inputrules::CutToUtf8Bytes(FieldText(chName + 8, 8), kNameMax);
        } else {
            Show({ch1Label, m_pCH1, ch2Label, m_pCH2}, false);
        }
    } else {
        Show({titleLabel, m_pTitle, ch1Label, m_pCH1, ch2Label, m_pCH2}, false);
    }
    firmware->setText(Qt8(m_strFirmwareVersion));
    mac->setText(Qt8(m_strMACAddress));
    // Pushes the members read above into the controls.
    UpdateData(FALSE);
    return TRUE;
}

// TRUE copies the controls into the members, FALSE copies the members into the controls.
void ToolBoxPropertyPage::UpdateData(BOOL fSaveAndValidate) {
    if (fSaveAndValidate) {
        m_iTurboIndex = m_pTurbo->currentIndex();
        const inputrules::NumberResult n = inputrules::ReadClampedNumber(m_pMaxLog->text(), 0, 2048);
        // An empty or unreadable box keeps the previous m_iMaxLogList, so 300 stays until a number
        // is typed.
        if (!n.empty)
            m_iMaxLogList = static_cast<int>(n.value);
        m_strTitle = Std(m_pTitle->text());
        m_strCH1Name = Std(m_pCH1->text());
        m_strCH2Name = Std(m_pCH2->text());
        return;
    }
    m_pTurbo->setCurrentIndex(m_iTurboIndex);
    inputrules::RewriteBox(m_pMaxLog, QString::number(m_iMaxLogList));
    inputrules::RewriteBox(m_pTitle, Qt8(m_strTitle));
    inputrules::RewriteBox(m_pCH1, Qt8(m_strCH1Name));
    inputrules::RewriteBox(m_pCH2, Qt8(m_strCH2Name));
}

void ToolBoxPropertyPage::OnMaxLogChange() {
    const QString text = m_pMaxLog->text();
    // An empty box is left as it is, so the operator can clear it and type again.
    if (text.isEmpty())
        return;
    // Unreadable text empties the box; otherwise the box is rewritten with the number read within
    // 0..2048.
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(text, 0, 2048);
    if (n.empty) {
        inputrules::RewriteBox(m_pMaxLog, QString());
        return;
    }
    m_iMaxLogList = static_cast<int>(n.value);
    inputrules::RewriteBox(m_pMaxLog, QString::number(m_iMaxLogList));
}

void ToolBoxPropertyPage::GetValues(GeneralPageValues& values) {
    // The controls are read first, so the values are the ones on screen.
    UpdateData(TRUE);
    // The box shows at most 8 characters of the title; a title the operator
    // left alone goes back whole, so a longer stored title is not cut.
    values.strTitle = m_fTitleEdited ? m_strTitle : Loaded().strTitle;
    values.strCH1Name = m_strCH1Name;
    values.strCH2Name = m_strCH2Name;
}

void ToolBoxPropertyPage::StoreLocalOptions(SettingsLocalOptions& options) {
    // The combo is read only while the page has its window; before that the index from
    // OnInitDialog or an earlier call is used.
    if (hasWindow())
        m_iTurboIndex = m_pTurbo->currentIndex();
    // A page that never got an index leaves the option untouched.
    if (m_iTurboIndex >= 0)
        options.iTurboIndex = m_iTurboIndex;
}

void ToolBoxPropertyPage::OnServerLog() {
    std::string logText, cancelText;
    LoadStringPair(1304, logText, cancelText);
    // A second press while state 1 cancels the reading instead of starting another.
    if (m_bFetchState != 1) {
        // Reads the MAX LOG box first, so the count passed to Start is the one on screen.
        UpdateData(TRUE);
        // If Start fails, the button and the state stay idle.
        if (!m_logReader.Start(static_cast<unsigned>(m_iMaxLogList), m_hWnd, SettingsWindowProgress()))
            return;
        m_pServerLog->setText(Qt8(cancelText));
        m_bFetchState = 1;
        return;
    }
    CancelFetch();
}

void ToolBoxPropertyPage::CancelFetch() {
    // EndFetch restores the button, and the progress bar is then hidden on top of that.
    EndFetch();
    // The reading was stopped before it could hide its progress bar.
    SendProgressCommand(PROGRESS_HIDE);
}

void ToolBoxPropertyPage::EndFetch() {
    std::string logText, cancelText;
    LoadStringPair(1304, logText, cancelText);
    m_logReader.Cancel();
    // The null check covers a call before OnInitDialog has created the button.
    if (m_pServerLog)
        m_pServerLog->setText(Qt8(logText));
    m_bFetchState = 2;
}

bool ToolBoxPropertyPage::event(QEvent* e) {
    // Any event other than the log-status message goes to the base class.
    if (platform::WindowMessageEvent::MessageOf(e) != WM_POSTGETLOGSTATUS)
        return CSettingsPage::event(e);
    const auto* message = static_cast<platform::WindowMessageEvent*>(e);
    switch (ServerLogOutcome(message->WParam())) {
    case ServerLogOutcome::Done:
        // The dialog is given the reader's buffer and count before EndFetch cancels the reader.
        ShowServerLogDialog(m_logReader.Buffer(), m_logReader.Count());
        EndFetch();
        break;
    case ServerLogOutcome::Empty:
        // The button would otherwise just turn back with nothing to show.
        EndFetch();
        platform::ShowMessageId(IDS_EVENT_LOG_EMPTY); // "The device's event log is empty."
        break;
    case ServerLogOutcome::Failed:
        EndFetch();
        platform::ShowMessageId(IDS_SEND_COMMAND_FAILED); // "Send command to device is failed !!"
        break;
    case ServerLogOutcome::Cut:
        // The entries that came are shown only under a line that says the
        // answer ended early; with none, the box says so.
        if (m_logReader.Count() > 0) {
            ShowServerLogDialog(m_logReader.Buffer(), m_logReader.Count(), true);
            EndFetch();
        } else {
            EndFetch();
            // "The device's answer ended early: no log entry came."
            platform::ShowMessageId(IDS_LOG_CUT_EMPTY);
        }
        break;
    default:
        // An outcome with no case leaves the reading running and the button unchanged.
        break;
    }
    // The log-status message is taken as handled, even for an unknown outcome.
    return true;
}

void ToolBoxPropertyPage::OnDestroyPage() {
    // Closing the page mid-reading goes through CancelFetch, so the progress bar is hidden too.
    if (m_bFetchState == 1)
        CancelFetch();
}
