// The settings window: a tree property sheet with the page set of the device
// model. When its window is made it copies the section fields its pages edit
// into the loaded values; APPLY hands every page that has a window to its
// writer in a fixed order, stores the client's local options, rebuilds the
// linked devices when the attached devices changed, and closes. EXIT closes;
// REBOOT (two-channel server and camera) restarts the device.
//
// The main window owns the object: it is deleted by the main window, not when
// its window closes.
#pragma once

#include <QPushButton>

#include <cstdint>
#include <optional>
#include <string>

#include "services/config/LoadedValues.h"
#include "services/config/PageValues.h"
#include "services/config/SysCfgContext.h"
#include "settings/WriteReport.h"
#include "settings/alarm/AlarmDataPage.h"
#include "settings/alarm/AlarmPropertyPage.h"
#include "settings/alarm/CAlarmTriggerPage.h"
#include "settings/alarm/DetectionPage.h"
#include "settings/backup/DownloadFilePage.h"
#include "settings/network/CDNSPage.h"
#include "settings/network/CSNTPPage.h"
#include "settings/network/FTPPropertyPage.h"
#include "settings/network/MailPropertyPage.h"
#include "settings/network/NetworkConfigPage.h"
#include "settings/record/CScheduleRecordPage.h"
#include "settings/record/DVRDatePage.h"
#include "settings/record/DVRRecordPage.h"
#include "settings/record/RecordPage.h"
#include "settings/record/TimerRecordPage.h"
#include "settings/search/CEventPage.h"
#include "settings/sheet/CTreePropSheet.h"
#include "settings/system/AccountPropertyPage.h"
#include "settings/system/CK7SPeripheral.h"
#include "settings/system/COnlineUserPage.h"
#include "settings/system/CPeripheralPage.h"
#include "settings/system/CSetQuiloCmdPage.h"
#include "settings/system/CameraPage.h"
#include "settings/system/DevicePage.h"
#include "settings/system/ToolBoxPropertyPage.h"

class SettingsWindowHost;

class MySystemDialog : public CTreePropSheet {
    Q_OBJECT
  public:
    MySystemDialog();
    MySystemDialog(UINT nIDCaption, QWidget* parent, UINT iSelectPage = 0);
    MySystemDialog(const std::string& caption, QWidget* parent, UINT iSelectPage = 0);
    ~MySystemDialog() override;

    // Adds the model's pages (in tab order) and clears both changed flags.
    BOOL AddDevicePages();
    // Fills the loaded values from the system object's sections.
    BOOL LoadConfigToPages();
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    // The main window (placement, linked-device relayout, PTZ key); set before Create.
    void SetHost(SettingsWindowHost* host) { m_pHost = host; }
    SettingsWindowHost* Host() const { return m_pHost; }

    void OnClickApply();
    void OnClickReboot();
    void OnClickOK();
    BOOL DisableSheetButtons();
    BOOL EnableSheetButtons();
    void OnShowNetworkBackup();
    void OnSyncTimeDone();

    // What APPLY takes from the pages that have a window (unset: no window).
    struct ApplyInput {
        std::optional<AccountPageValues> account;
        std::optional<AlarmPageValues> alarm;
        std::optional<MailPageValues> mail;
        std::optional<FTPPageValues> ftp;
        std::optional<DevicePageValues> device;
        std::optional<DetectionPageValues> detection;
        std::optional<CameraPageValues> camera;
        std::optional<DDNSPageValues> ddns;
        std::optional<PeripheralPageValues> peripheral;
        std::optional<SNTPPageValues> sntp;
        std::optional<GeneralPageValues> general;
        std::optional<TimerRecordPageValues> timer;
        std::optional<DvrDatePageValues> date;
        std::optional<RecordSettingPageValues> record;
        std::optional<NetworkPageValues> network;
    };
    ApplyInput CollectPageValues();
    // APPLY on values taken from the pages: the check, the writers, the local
    // options, the linked devices, and the window closes (unless the check stopped it).
    void ApplyAndClose(ApplyInput in);
    // The PPPoE-without-DDNS check; FALSE (message shown) stops APPLY.
    BOOL CheckPPPoEWithDDNS(const ApplyInput& in);
    // The writers in APPLY's order, for the models that have them.
    void RunWriters(const ApplyInput& in);
    // The local options into the settings record; the record and snapshot folders are made.
    void StoreLocalOptions();
    // The linked devices after a changed PERI or RS485 section.
    void RebuildLinkedDevices();

    // The writers, each taking its page; nothing happens for a page without a window.
    BOOL ApplyAccountPage(AccountPropertyPage* page);
    BOOL ApplyAlarmPage(AlarmPropertyPage* page, CAlarmTriggerPage* trigger);
    BOOL ApplyMailPage(MailPropertyPage* page);
    BOOL ApplyFTPPage(FTPPropertyPage* page);
    BOOL ApplyDevicePage(DevicePage* page);
    BOOL ApplyDetectionPage(DetectionPage* page);
    BOOL ApplyCameraPage(CameraPage* page);
    BOOL ApplyDDNSPage(CDNSPage* page);
    BOOL ApplyPeripheralPage(CPeripheralPage* page);
    BOOL ApplySNTPPage(CSNTPPage* page);
    BOOL ApplyGeneralPage(ToolBoxPropertyPage* page);
    BOOL ApplyTimerRecordPage(TimerRecordPage* page);
    BOOL ApplyDvrDatePage(DVRDatePage* page);
    BOOL ApplyRecordSettingPage(DVRRecordPage* page);
    BOOL ApplyNetworkPage(NetworkConfigPage* page);
    // The same writers on values already taken from a page.
    BOOL ApplyAccountValues(const AccountPageValues& v);
    BOOL ApplyAlarmValues(const AlarmPageValues& v);
    BOOL ApplyMailValues(const MailPageValues& v);
    BOOL ApplyFTPValues(const FTPPageValues& v);
    BOOL ApplyDeviceValues(const DevicePageValues& v);
    BOOL ApplyDetectionValues(const DetectionPageValues& v);
    BOOL ApplyCameraValues(const CameraPageValues& v);
    BOOL ApplyDDNSValues(const DDNSPageValues& v);
    BOOL ApplyPeripheralValues(const PeripheralPageValues& v);
    BOOL ApplySNTPValues(const SNTPPageValues& v);
    BOOL ApplyGeneralValues(const GeneralPageValues& v);
    BOOL ApplyTimerRecordValues(const TimerRecordPageValues& v);
    BOOL ApplyDvrDateValues(const DvrDatePageValues& v);
    BOOL ApplyRecordSettingValues(const RecordSettingPageValues& v);
    BOOL ApplyNetworkValues(const NetworkPageValues& v);

    const LoadedValues_Struct& LoadedValues() const { return m_Loaded; }
    const SysCfgContext& Context() const { return m_Context; }

    // The client's options the pages edit (filled by the main window before Create).
    SettingsLocalOptions m_LocalOptions;
    BOOL m_fRs485Changed = FALSE;
    BOOL m_fPeriChanged = FALSE;
    QPushButton* m_btnExit = nullptr;   // 8000
    QPushButton* m_btnApply = nullptr;  // 8001
    QPushButton* m_btnReboot = nullptr; // 8002
    // APPLY's pause after the device's address or port changed.
    uint32_t m_dwAddressChangePauseMs = 3000;

    // The pages, constructed with the window whether or not the model shows them.
    NetworkConfigPage m_NetworkPage;
    MailPropertyPage m_MailPage;
    FTPPropertyPage m_FTPPage;
    AccountPropertyPage m_AccountPage;
    CPeripheralPage m_PeripheralPage;
    ToolBoxPropertyPage m_GeneralPage;
    RecordPage m_FilePathPage;
    AlarmPropertyPage m_AlarmPage;
    CK7SPeripheral m_K7SPeripheralPage;
    CAlarmTriggerPage m_AlarmTriggerPage;
    COnlineUserPage m_OnlineUserPage;
    CScheduleRecordPage m_ScheduleRecordPage;
    AlarmDataPage m_AlarmListPage;
    CSetQuiloCmdPage m_VideoSettingPage;
    CSNTPPage m_SNTPPage;
    CDNSPage m_DDNSPage;
    DevicePage m_DevicePage;
    DetectionPage m_DetectionPage;
    CameraPage m_CameraPage;
    DownloadFilePage m_NetworkBackupPage;
    CEventPage m_SearchListPage;
    TimerRecordPage m_TimerRecordPage;
    DVRDatePage m_DatePage;
    DVRRecordPage m_RecordSettingPage;

  protected:
    void OnClose() override;
    void OnDestroy() override;
    void OnWindowMessage(int message, uintptr_t wParam, intptr_t lParam) override;

  private:
    void Construct();
    // Sends the sections in order; the first one the device does not take is
    // told (naming page) and ends. TRUE when all went; *taken: how many the device took.
    BOOL SendSections(const std::vector<BYTE>& sections, const CPropertyPage& page, size_t* taken = nullptr);
    // A page's write that did not end as taken: gathered while a report scope
    // lives (one box for the whole APPLY), else told at once.
    void TellWriteOutcome(WriteOutcome outcome, const CPropertyPage& page);
    void ShowWriteReport();
    struct WriteReportScope;
    WriteReport m_WriteReport;
    int m_iWriteReportScopes = 0;
    void ClearOpenFlag();
    // While this window (or a box or dialog of its own) is the active one,
    // message boxes open centred on it; they go back to the main window when
    // another window of the program becomes active or this one goes.
    void FollowActiveWindow();
    void HandBackMessageBoxes();
    bool m_fBoxesHere = false;

    LoadedValues_Struct m_Loaded;
    SysCfgContext m_Context;
    SettingsWindowHost* m_pHost = nullptr;
};

// Installs the settings window's open and delete functions for the main window.
void InstallSystemDialog();
