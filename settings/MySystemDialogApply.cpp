// APPLY and REBOOT of the settings window: the writers in their order, the
// local options, the linked devices.
#include "res/strings/MessageIds.h"
#include "settings/MySystemDialog.h"

#include <QThread>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/config/SysCfg.h"
#include "core/config/SysCfgSections.h"
#include "core/config/TextHelpers.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SessionRequest.h"
#include "core/session/SystemDialogLink.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "services/config/SectionWriters.h"
#include "services/config/SysCfgRecordSet.h"

namespace {

// String-table ids for the message boxes shown below.
constexpr UINT kChangeFailedText = 4012;
constexpr UINT kPPPoEWithoutDDNSText = 4101;

// A key=value request of the DVR pages: "Cookie" first when a session is set.
WriteOutcome SendParameters(BYTE command, const CgiParameters& parameters) {
    CCGIRequest request = SessionRequest(command);
    for (const auto& [name, value] : parameters)
        request.AddParameter(name, value);
    // An invalid request counts as NotSent, and nothing goes out.
    if (!request.IsValid())
        return WriteOutcome::NotSent;
    // The call passes no reply buffer; only the outcome is used.
    return QuiloSendWriteCommand(command, request.GetBuffer(), request.GetLength(), nullptr, 0);
}

// A writer on a page: nothing for a page without a window.
template <class Values, class Page>
BOOL ApplyFromPage(MySystemDialog& dialog, Page* page, BOOL (MySystemDialog::*apply)(const Values&)) {
    // Returns FALSE for a null page or a page without a window, and the writer is not called in
    // either case.
    if (!page || !page->hasWindow())
        return FALSE;
    Values v;
    page->GetValues(v);
    return (dialog.*apply)(v);
}

// What some records held before a writer changed them: a section the device
// did not take gets its bytes back, so that nothing here says the device
// holds what it refused. A section whose answer never came gets them back
// too: the device may hold either, and the next APPLY sends the page's values
// again.
class RecordsBefore {
  public:
    // Copies each listed section's current bytes. A section that has no record is not saved, and
    // RestoreFrom then leaves it untouched.
    RecordsBefore(const SysCfgRecordSet& records, bool newPppoe, std::initializer_list<BYTE> options)
        : m_records(records), m_newPppoe(newPppoe) {
        for (BYTE option : options) {
            DWORD size = 0;
            if (const BYTE* record = m_records.Record(option, m_newPppoe, &size))
                m_saved.emplace_back(option, std::vector<BYTE>(record, record + size));
        }
    }
    // Puts back sections[from..]: the one that failed and those never sent.
    void RestoreFrom(const std::vector<BYTE>& sections, size_t from) const {
        // Starts at index from. For example, with sections {SYSTEM, RS485} and from = 1, only
        // RS485 is restored. The bytes are copied back only if the record still has the size it
        // had when saved.
        for (size_t i = from; i < sections.size(); ++i)
            for (const auto& [option, bytes] : m_saved)
                if (option == sections[i]) {
                    DWORD size = 0;
                    if (BYTE* record = m_records.Record(option, m_newPppoe, &size);
                        record && size == bytes.size())
                        std::memcpy(record, bytes.data(), size);
                }
    }

  private:
    // Held by reference, so the record set must outlive this object. In every writer here, both
    // are locals of the same function.
    const SysCfgRecordSet& m_records;
    bool m_newPppoe;
    std::vector<std::pair<BYTE, std::vector<BYTE>>> m_saved;
};

// Leaves out unset when the page has no window, so a page that was never opened is never written.
template <class Page, class Values> bool TakeValues(Page& page, std::optional<Values>& out) {
    if (!page.hasWindow())
        return false;
    Values v;
    page.GetValues(v);
    out = std::move(v);
    return true;
}

} // namespace

// While one lives, the writers' failures gather into one box, shown when the
// outermost ends; a writer run without one tells its failure at once.
struct MySystemDialog::WriteReportScope {
    // A counter rather than a flag, so that nested scopes show the report only when the outermost
    // one ends.
    explicit WriteReportScope(MySystemDialog& dialog) : m_dialog(dialog) { ++m_dialog.m_iWriteReportScopes; }
    ~WriteReportScope() {
        if (--m_dialog.m_iWriteReportScopes == 0)
            m_dialog.ShowWriteReport();
    }
    WriteReportScope(const WriteReportScope&) = delete;
    WriteReportScope& operator=(const WriteReportScope&) = delete;

  private:
    MySystemDialog& m_dialog;
};

// The outcome is added under the page's title. When no scope is alive, the report is shown and
// cleared at once.
void MySystemDialog::TellWriteOutcome(WriteOutcome outcome, const CPropertyPage& page) {
    m_WriteReport.Add(outcome, page.Title());
    if (m_iWriteReportScopes == 0)
        ShowWriteReport();
}

void MySystemDialog::ShowWriteReport() {
    const std::string text = m_WriteReport.Text();
    // The report is cleared before the box shows, so the next report starts empty. An empty text
    // shows no box.
    m_WriteReport.Clear();
    if (!text.empty())
        platform::ShowMessageText(text);
}

// *taken counts the sections the device took, in order, up to the first one it did not take. For
// example, if the second of three sections is refused, *taken is 1 and one report entry names the
// page. A section with no record counts as NotSent. Without an app, nothing is sent, FALSE is
// returned and no report is made.
BOOL MySystemDialog::SendSections(const std::vector<BYTE>& sections, const CPropertyPage& page,
                                  size_t* taken) {
    if (taken)
        *taken = 0;
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    // The record layout is chosen once for the whole list.
    const bool newPppoe = m_Context.NewPppoeLayout();
    SysCfgRecordSet records = RecordsOf(*app);
    for (BYTE option : sections) {
        DWORD size = 0;
        const BYTE* record = records.Record(option, newPppoe, &size);
        const WriteOutcome outcome =
            record ? SetSysCfgOutcome(option, record, size, FALSE) : WriteOutcome::NotSent;
        if (outcome != WriteOutcome::Taken) {
            TellWriteOutcome(outcome, page);
            return FALSE;
        }
        if (taken)
            ++*taken;
    }
    return TRUE;
}

// ---- Collecting the pages' values ----

MySystemDialog::ApplyInput MySystemDialog::CollectPageValues() {
    // Every page that has a window is collected, whatever the model; RunWriters decides which
    // values are written.
    ApplyInput in;
    TakeValues(m_AccountPage, in.account);
    TakeValues(m_AlarmPage, in.alarm);
    TakeValues(m_MailPage, in.mail);
    TakeValues(m_FTPPage, in.ftp);
    TakeValues(m_DevicePage, in.device);
    TakeValues(m_DetectionPage, in.detection);
    TakeValues(m_CameraPage, in.camera);
    TakeValues(m_DDNSPage, in.ddns);
    TakeValues(m_PeripheralPage, in.peripheral);
    TakeValues(m_SNTPPage, in.sntp);
    TakeValues(m_GeneralPage, in.general);
    TakeValues(m_TimerRecordPage, in.timer);
    TakeValues(m_DatePage, in.date);
    TakeValues(m_RecordSettingPage, in.record);
    TakeValues(m_NetworkPage, in.network);
    return in;
}

BOOL MySystemDialog::CheckPPPoEWithDDNS(const ApplyInput& in) {
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    // Each value comes from the page when it has a window, and otherwise from the stored section.
    // IP type 1 with DDNS off stops APPLY before any writer runs.
    const BYTE ipType = in.network ? in.network->bIPType : app->m_SysCfgIP.bIPType;
    const DWORD ddnsOn = in.ddns ? in.ddns->dwDDNSOn : app->m_SysCfgSMTP.bDDNSEnable;
    if (ipType == 1 && ddnsOn == 0) {
        platform::ShowMessageId(kPPPoEWithoutDDNSText);
        return FALSE;
    }
    return TRUE;
}

// ---- APPLY ----

void MySystemDialog::OnClickApply() {
    // A page whose values cannot be taken keeps the window open, as it keeps
    // the focus when it is left.
    if (m_PeripheralPage.hasWindow() && !m_PeripheralPage.IdsValid())
        return;
    // All values are taken before any writer runs.
    ApplyAndClose(CollectPageValues());
}

void MySystemDialog::ApplyAndClose(ApplyInput in) {
    if (!CheckPPPoEWithDDNS(in))
        return;
    // Once the check passes, the window closes whatever the writers reported. Their failures reach
    // the user in the single box shown when RunWriters' scope ends.
    RunWriters(in);
    // The pages' copies of the passwords go with the APPLY that used them.
    if (in.network)
        WipeText(in.network->strPPPoEPassword);
    if (in.mail)
        WipeText(in.mail->strVerifyPassword);
    if (in.ftp)
        WipeText(in.ftp->strPassword);
    if (in.ddns)
        WipeText(in.ddns->strPassword);
    StoreLocalOptions();
    // Reads the two changed flags that the device and peripheral writers set during RunWriters.
    RebuildLinkedDevices();
    DestroyWindow();
}

// Only the network writer's result is used here: when it reports a changed address, APPLY pauses
// for m_dwAddressChangePauseMs.
void MySystemDialog::RunWriters(const ApplyInput& in) {
    const DeviceFamily f = m_Context.family;
    if (f == DeviceFamily::Other)
        return;
    // What the device did not take is told once, after the last writer.
    const WriteReportScope report(*this);
    if (in.account)
        ApplyAccountValues(*in.account);
    if (in.alarm)
        ApplyAlarmValues(*in.alarm);
    if (in.mail)
        ApplyMailValues(*in.mail);
    if (in.ftp)
        ApplyFTPValues(*in.ftp);
    // Reset here so that a run without the device page leaves it FALSE.
    m_fRs485Changed = FALSE;
    if (in.device)
        ApplyDeviceValues(*in.device);
    if (in.detection)
        ApplyDetectionValues(*in.detection);
    if (in.camera)
        ApplyCameraValues(*in.camera);
    if (in.ddns)
        ApplyDDNSValues(*in.ddns);
    if (f == DeviceFamily::K32R || f == DeviceFamily::K40T) {
        // Reset only for K32R and K40T; for any other family it keeps the value it already had.
        m_fPeriChanged = FALSE;
        if (in.peripheral)
            ApplyPeripheralValues(*in.peripheral);
        if (in.sntp)
            ApplySNTPValues(*in.sntp);
    }
    if ((f == DeviceFamily::Dvr || f == DeviceFamily::K32R) && in.general)
        ApplyGeneralValues(*in.general);
    if (f == DeviceFamily::Dvr) {
        if (in.timer)
            ApplyTimerRecordValues(*in.timer);
        if (in.date)
            ApplyDvrDateValues(*in.date);
        if (in.record)
            ApplyRecordSettingValues(*in.record);
    }
    // Network runs last, after every other section has gone to the current address. K77S never
    // writes it.
    if (f != DeviceFamily::K77S && in.network && ApplyNetworkValues(*in.network))
        QThread::msleep(m_dwAddressChangePauseMs);
}

// ---- The writers ----

BOOL MySystemDialog::ApplyAccountPage(AccountPropertyPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyAccountValues);
}

BOOL MySystemDialog::ApplyMailPage(MailPropertyPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyMailValues);
}

BOOL MySystemDialog::ApplyFTPPage(FTPPropertyPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyFTPValues);
}

BOOL MySystemDialog::ApplyDevicePage(DevicePage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyDeviceValues);
}

BOOL MySystemDialog::ApplyDetectionPage(DetectionPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyDetectionValues);
}

BOOL MySystemDialog::ApplyCameraPage(CameraPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyCameraValues);
}

BOOL MySystemDialog::ApplyDDNSPage(CDNSPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyDDNSValues);
}

BOOL MySystemDialog::ApplyPeripheralPage(CPeripheralPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyPeripheralValues);
}

BOOL MySystemDialog::ApplySNTPPage(CSNTPPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplySNTPValues);
}

BOOL MySystemDialog::ApplyGeneralPage(ToolBoxPropertyPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyGeneralValues);
}

BOOL MySystemDialog::ApplyTimerRecordPage(TimerRecordPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyTimerRecordValues);
}

BOOL MySystemDialog::ApplyDvrDatePage(DVRDatePage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyDvrDateValues);
}

BOOL MySystemDialog::ApplyRecordSettingPage(DVRRecordPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyRecordSettingValues);
}

BOOL MySystemDialog::ApplyNetworkPage(NetworkConfigPage* page) {
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyNetworkValues);
}

BOOL MySystemDialog::ApplyAlarmPage(AlarmPropertyPage* page, CAlarmTriggerPage*) {
    // The R.E.T.R. page is never added: only the Alarm page is written.
    return ApplyFromPage(*this, page, &MySystemDialog::ApplyAlarmValues);
}

// Sends only when the writer produced sections. The result is FALSE either way, and RunWriters
// does not use it.
BOOL MySystemDialog::ApplyAccountValues(const AccountPageValues& v) {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*app);
    const SectionList send = WriteAccountSection(v, app->m_AccountList, m_Loaded, records);
    if (!send.empty())
        SendSections(send, m_AccountPage);
    return FALSE;
}

BOOL MySystemDialog::ApplyAlarmValues(const AlarmPageValues& v) {
    if (!g_lpApp)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    SendSections(WriteAlarmSection(v, m_Loaded, m_Context, records), m_AlarmPage);
    return FALSE;
}

BOOL MySystemDialog::ApplyMailValues(const MailPageValues& v) {
    if (!g_lpApp)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    SendSections(WriteMailSections(v, m_Loaded, m_Context, records), m_MailPage);
    return FALSE;
}

BOOL MySystemDialog::ApplyFTPValues(const FTPPageValues& v) {
    if (!g_lpApp)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    SendSections(WriteFTPSection(v, m_Loaded, records), m_FTPPage);
    return FALSE;
}

// An empty list means nothing changed and returns TRUE. Otherwise the flag goes TRUE before the
// send, whatever its outcome.
BOOL MySystemDialog::ApplyDeviceValues(const DevicePageValues& v) {
    m_fRs485Changed = FALSE;
    if (!g_lpApp)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    const SectionList send = WriteDeviceSection(v, records);
    if (send.empty())
        return TRUE;
    m_fRs485Changed = TRUE;
    return SendSections(send, m_DevicePage);
}

BOOL MySystemDialog::ApplyDetectionValues(const DetectionPageValues& v) {
    // The sections come from the values alone. SendSections returns FALSE when there is no app.
    return SendSections(DetectionSections(v), m_DetectionPage);
}

BOOL MySystemDialog::ApplyCameraValues(const CameraPageValues& v) {
    return SendSections(CameraSections(v), m_CameraPage);
}

BOOL MySystemDialog::ApplyDDNSValues(const DDNSPageValues& v) {
    if (!g_lpApp)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    SendSections(WriteDDNSSections(v, m_Loaded, m_Context, records), m_DDNSPage);
    return FALSE;
}

BOOL MySystemDialog::ApplyPeripheralValues(const PeripheralPageValues& v) {
    // Reset first so the early return leaves it FALSE. After that, the writer sets it through the
    // pointer.
    m_fPeriChanged = FALSE;
    if (!g_lpApp)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    const SectionList send = WritePeripheralSection(v, m_Loaded, records, &m_fPeriChanged);
    return SendSections(send, m_PeripheralPage);
}

BOOL MySystemDialog::ApplySNTPValues(const SNTPPageValues& v) {
    if (!g_lpApp)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    SendSections(WriteSNTPSection(v, m_Loaded, records), m_SNTPPage);
    return FALSE;
}

BOOL MySystemDialog::ApplyGeneralValues(const GeneralPageValues& v) {
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    SysCfgRecordSet records = RecordsOf(*app);
    // Saved before the writer runs, because the writer changes these same records.
    const RecordsBefore before(records, m_Context.NewPppoeLayout(), {SYSCFG_OPT_SYSTEM, SYSCFG_OPT_RS485});
    std::optional<std::string> title;
    const SectionList send = WriteGeneralSections(v, m_Loaded, m_Context, records, &title);
    size_t taken = 0;
    const BOOL sent = SendSections(send, m_GeneralPage, &taken);
    // The main window shows the new title only once the device said it holds it.
    bool titleTaken = false;
    // Only the sections the device took count. For example, if send is {RS485, SYSTEM} and taken
    // is 1, the title is not taken.
    for (size_t i = 0; i < taken; ++i)
        titleTaken = titleTaken || send[i] == SYSCFG_OPT_SYSTEM;
    if (title && titleTaken)
        app->str_DeviceTitle = *title;
    if (!sent)
        before.RestoreFrom(send, taken);
    return sent;
}

BOOL MySystemDialog::ApplyTimerRecordValues(const TimerRecordPageValues& v) {
    if (!g_lpApp)
        return TRUE;
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    const RecordsBefore before(records, m_Context.NewPppoeLayout(), {SYSCFG_OPT_DVRREC});
    const SectionList send = WriteTimerRecordSection(v, m_Loaded, records);
    size_t taken = 0;
    const BOOL sent = SendSections(send, m_TimerRecordPage, &taken);
    if (!sent)
        before.RestoreFrom(send, taken);
    return sent;
}

BOOL MySystemDialog::ApplyDvrDateValues(const DvrDatePageValues& v) {
    const CgiParameters parameters = DvrDateParameters(v);
    // No parameters means nothing changed: the call returns TRUE without sending a request.
    if (parameters.empty())
        return TRUE;
    // A change the device did not take is reported, never taken for done.
    const WriteOutcome outcome = SendParameters(CGI_SETDVRDATE, parameters);
    TellWriteOutcome(outcome, m_DatePage);
    return outcome == WriteOutcome::Taken;
}

BOOL MySystemDialog::ApplyRecordSettingValues(const RecordSettingPageValues& v) {
    const CgiParameters parameters = RecordSettingParameters(v);
    if (parameters.empty())
        return TRUE;
    const WriteOutcome outcome = SendParameters(CGI_SETRECORDSETTING, parameters);
    TellWriteOutcome(outcome, m_RecordSettingPage);
    return outcome == WriteOutcome::Taken;
}

BOOL MySystemDialog::ApplyNetworkValues(const NetworkPageValues& v) {
    App_Struct* app = g_lpApp;
    // Both flags are cleared first, so a new port or name left over from an earlier APPLY is never
    // used.
    g_fNewWebPort = FALSE;
    g_fNewServerName = FALSE;
    if (!app)
        return FALSE;
    SysCfgRecordSet records = RecordsOf(*app);
    // PPPoE is sent first, and only when the writer changed it. If that send fails, the function
    // stops before the IP section.
    if (WritePPPoESection(v, m_Loaded, m_Context, records) &&
        !SendSections({SYSCFG_OPT_PPPOE}, m_NetworkPage))
        return FALSE;
    const IPSectionWrite w = WriteIPSection(v, m_Loaded, m_Context, records);
    if (w.fRefused) {
        platform::ShowMessageId(kChangeFailedText);
        return FALSE;
    }
    // With nothing to send, the result still reports whether the address changed, and that decides
    // RunWriters' pause.
    if (!w.fSend)
        return w.fAddressChanged;
    // The sender moves to the new address and port after the device's answer.
    if (w.newWebPort) {
        g_wNewWebPort = *w.newWebPort;
        g_fNewWebPort = TRUE;
    }
    if (w.newServerName) {
        g_strNewServerName = *w.newServerName;
        g_fNewServerName = TRUE;
    }
    if (!SendSections({SYSCFG_OPT_IP}, m_NetworkPage)) {
        // The device did not take the section, or did not say it took it: the
        // client stays where it is.
        g_fNewWebPort = FALSE;
        g_fNewServerName = FALSE;
    }
    return w.fAddressChanged;
}

// ---- After the writers ----

void MySystemDialog::StoreLocalOptions() {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    // Works on a copy: each page with a window writes its own options into it. The copy then goes
    // into the settings record and back into m_LocalOptions.
    SettingsLocalOptions o = m_LocalOptions;
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CSettingsPage*>(GetPage(i)); page && page->hasWindow())
            page->StoreLocalOptions(o);
    CSettingRecord& rec = app->CSettingINI;
    rec.m_strRecordPath = o.strRecordPath;
    rec.m_strSnapshotPath = o.strSnapshotPath;
    rec.m_strTriggerWavPath = o.strTriggerWavPath;
    rec.m_bAlarmTriggerRecord = o.bAlarmTriggerRecord;
    rec.m_bAlarmAutoSwitchVideo = o.bAlarmAutoSwitchVideo;
    rec.m_iDynamicDownloadOption = o.iDynamicDownloadOption;
    // The turbo index is stored one higher: index 0 gives step 1.
    app->b_TurboRepeatStep = BYTE(o.iTurboIndex + 1);
    if (!o.strRecordPath.empty())
        platform::CreateFolderPath(o.strRecordPath);
    if (!o.strSnapshotPath.empty())
        platform::CreateFolderPath(o.strSnapshotPath);
    // The directory and the search-list fields are written only when a page flagged them as
    // changed.
    if (o.fNetworkFileDirectoryChanged)
        rec.m_strNetworkFileDirectory = o.strNetworkFileDirectory;
    if (o.fSearchListChanged) {
        rec.m_bSearchListType = o.bSearchListType;
        rec.m_wSearchListHDD = o.wSearchListHDD;
        rec.m_wSearchListMaxNumber = o.wSearchListMaxNumber;
    }
    m_LocalOptions = o;
}

void MySystemDialog::RebuildLinkedDevices() {
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    CControlDeviceList& list = app->C_ControlD;
    if (m_fPeriChanged) {
        const SYSCFG_PERI& p = app->m_SysCfgPERI;
        list.Clear();
        // Both peripheral entries are added as display devices. The current one is index 0 when
        // the selected channel is 1, and index 1 otherwise.
        list.AddDevice(p.iBaudRate[0], p.bDeviceID[0], p.bModel[0], CControlDeviceList::kDisplayDevice);
        list.AddDevice(p.iBaudRate[1], p.bDeviceID[1], p.bModel[1], CControlDeviceList::kDisplayDevice);
        list.MakeCurrent(CControlDeviceList::kDisplayDevice,
                         app->CSettingINI.m_bSelectedChannel == 1 ? 0 : 1);
        if (m_pHost)
            m_pHost->ChangeItemPositionForDeviceModified();
    }
    if (m_fRs485Changed) {
        const SYSCFG_RS485& r = app->m_SysCfgRS485;
        // Both values are read before the list is changed.
        const bool wasDisplay = list.IsCurrentDisplayDevice();
        const BYTE index = list.GetCurrentIndexInKind();
        BYTE types[kRs485Entries];
        for (int i = 0; i < kRs485Entries; ++i)
            types[i] = r.bDeviceKind[i] == 1 ? (r.bProtocol[i] == 1 ? 18 : 11) : 0;
        // A multi-channel DVR keeps only the type of the first display device. It then adds the
        // RS485 entries after it, also as display devices, and keeps the current index.
        if (m_Context.IsDvr() && m_Context.multiChannel) {
            const BYTE own = list.GetDisplayDeviceType(0);
            list.Clear();
            list.AddDevice(0, 0, own, CControlDeviceList::kDisplayDevice);
            for (int i = 0; i < kRs485Entries; ++i)
                list.AddDevice(r.iBaudRate[i], r.bDeviceID[i], types[i], CControlDeviceList::kDisplayDevice);
            list.MakeCurrent(CControlDeviceList::kDisplayDevice, index);
        } else {
            // Otherwise the display devices stay and the RS485 entries become PTZ devices. If the
            // current device was a PTZ device, it stays current at the same index only when that
            // entry's type is 11 or 18. If not, the host resets the PTZ key, or, without a host,
            // display device 0 becomes current.
            list.KeepDisplayDevices();
            for (int i = 0; i < kRs485Entries; ++i)
                list.AddDevice(r.iBaudRate[i], r.bDeviceID[i], types[i], CControlDeviceList::kPtzDevice);
            if (!wasDisplay) {
                const BYTE type = list.GetPtzDeviceType(index);
                if (type == 11 || type == 18)
                    list.MakeCurrent(CControlDeviceList::kPtzDevice, index);
                else if (m_pHost)
                    m_pHost->ResetPtzControlKey();
                else
                    list.MakeCurrent(CControlDeviceList::kDisplayDevice, 0);
            }
        }
        if (m_pHost)
            m_pHost->ChangeItemPositionForDeviceModified();
    }
}

// ---- REBOOT and the sync-time store ----

void MySystemDialog::OnClickReboot() {
    // A failed build or send shows the timeout message. On success nothing is shown, and the
    // window stays open.
    CCGIRequest request = SessionRequest(CGI_REBOOT);
    if (!request.IsValid() || !QuiloSendCommand(CGI_REBOOT, request.GetBuffer(), request.GetLength(), nullptr,
                                                0, nullptr, 0, nullptr, nullptr, 15, 15, 0))
        platform::ShowMessageId(IDS_SEND_COMMAND_TIMEOUT);
}

// Runs on WM_POSTSYNCTIMEDONE. The loaded values follow the page only after the device took the
// sections. A negative time zone keeps the stored one, and with auto SNTP on, the server text is
// emptied.
void MySystemDialog::OnSyncTimeDone() {
    if (!m_SNTPPage.hasWindow() || !g_lpApp)
        return;
    SNTPPageValues v;
    m_SNTPPage.GetValues(v);
    SysCfgRecordSet records = RecordsOf(*g_lpApp);
    const RecordsBefore before(records, m_Context.NewPppoeLayout(), {SYSCFG_OPT_SNTP});
    const SectionList send = StoreSyncTimeSection(v, records);
    size_t taken = 0;
    if (!SendSections(send, m_SNTPPage, &taken)) {
        // The device kept its values, or did not say it took the new ones:
        // the section and the loaded values keep the earlier ones, and APPLY
        // sends the page's values again.
        before.RestoreFrom(send, taken);
        return;
    }
    m_Loaded.bTimeMode = v.bTimeMode;
    if (v.iTimeZone >= 0)
        m_Loaded.dwTimeZone = DWORD(v.iTimeZone);
    m_Loaded.bAutoSNTP = v.bAutoSNTP;
    m_Loaded.strSNTPServer = v.bAutoSNTP ? std::string() : v.strServer;
}
