/*
 * Builds the settings window for the connected model. Construction reads the system context from
 * the app and adds that model's pages. OnInitDialog loads the system sections into the loaded
 * values under the app's config lock, before the sheet makes any page window, and then places
 * EXIT, APPLY and REBOOT along the bottom edge using the app's scale factor. While the window
 * lives, a focus handler makes it the message-box parent when it or one of its own windows is
 * active, and hands that role back otherwise. Close, destroy and the destructor all clear the
 * app's open flag.
 */
#include "settings/MySystemDialog.h"

#include <QApplication>
#include <QWindow>

#include <initializer_list>

#include "core/session/App_Struct.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBoxUi.h"
#include "services/config/SysCfgRecordSet.h"
#include "settings/SettingsMessages.h"

namespace {

// Falls back to 1 when there is no app or the factor is zero or negative, so scaled geometry never
// shrinks to nothing.
float ScaleFactor() {
    const float s = g_lpApp ? g_lpApp->fl_ScaleFactor : 0.0f;
    return s > 0.0f ? s : 1.0f;
}

} // namespace

MySystemDialog::MySystemDialog() {
    Construct();
}

MySystemDialog::MySystemDialog(UINT nIDCaption, QWidget* parent, UINT iSelectPage)
    : CTreePropSheet(nIDCaption, parent, iSelectPage) {
    Construct();
}

MySystemDialog::MySystemDialog(const std::string& caption, QWidget* parent, UINT iSelectPage)
    : CTreePropSheet(caption, parent, iSelectPage) {
    Construct();
}

// Shared by all three constructors. Without an app the context keeps its default value, and
// AddDevicePages chooses the page set from that value.
void MySystemDialog::Construct() {
    // A tool window of its own beside the main window, without a close box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    if (g_lpApp)
        m_Context = SysCfgContext::FromApp(*g_lpApp);
    AddDevicePages();
}

MySystemDialog::~MySystemDialog() {
    // The pages are members: the window goes while they are still there.
    DestroyWindow();
    ClearOpenFlag();
    // Runs after the window and its pages are gone, so no page can read the loaded values
    // afterwards.
    m_Loaded.ClearSecrets();
}

// The order of the calls is the tab order. The DVR set includes the alarm list only when the
// control-device list has a DVR device. K32R and K40T share one set, and K32R adds the peripheral
// page before the online-user page. Other adds no pages; OnInitDialog then gives it only EXIT.
BOOL MySystemDialog::AddDevicePages() {
    ClearPickedEvent();
    auto add = [this](std::initializer_list<CPropertyPage*> pages) {
        for (CPropertyPage* page : pages)
            AddPage(page);
    };
    switch (m_Context.family) {
    case DeviceFamily::Dvr:
        add({&m_NetworkPage, &m_DDNSPage, &m_MailPage, &m_FTPPage, &m_CameraPage, &m_DevicePage,
             &m_DetectionPage, &m_NetworkBackupPage, &m_SearchListPage, &m_TimerRecordPage, &m_DatePage,
             &m_RecordSettingPage, &m_AlarmPage});
        if (g_lpApp && g_lpApp->C_ControlD.HasDvrDevice())
            add({&m_AlarmListPage});
        add({&m_GeneralPage, &m_AccountPage, &m_OnlineUserPage, &m_FilePathPage});
        break;
    case DeviceFamily::K32R:
    case DeviceFamily::K40T:
        add({&m_NetworkPage, &m_DDNSPage, &m_MailPage, &m_FTPPage, &m_SNTPPage, &m_AlarmPage,
             &m_AlarmListPage, &m_GeneralPage, &m_AccountPage});
        if (m_Context.family == DeviceFamily::K32R)
            add({&m_PeripheralPage});
        add({&m_OnlineUserPage, &m_FilePathPage});
        break;
    case DeviceFamily::K77S:
        add({&m_NetworkPage, &m_MailPage, &m_FTPPage, &m_AlarmPage, &m_GeneralPage, &m_AccountPage,
             &m_OnlineUserPage, &m_FilePathPage});
        break;
    case DeviceFamily::Other:
        break;
    }
    m_fRs485Changed = FALSE;
    m_fPeriChanged = FALSE;
    return TRUE;
}

// Returns TRUE even without an app, and then leaves m_Loaded as it was. The record set is built
// inside the lock, so the sections and the image size are copied as one consistent state.
BOOL MySystemDialog::LoadConfigToPages() {
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    std::lock_guard<std::mutex> lock(app->m_SysCfgLock);
    SysCfgRecordSet records = RecordsOf(*app);
    LoadConfigValues(m_Context, records, app->m_VideoSetting, app->w_ImageWidth.load(),
                     app->w_ImageHeight.load(), m_Loaded);
    return TRUE;
}

BOOL MySystemDialog::OnInitDialog() {
    // The pages read the loaded values when their windows are made, the first
    // one during the sheet's own initialisation.
    LoadConfigToPages();
    const BOOL result = CTreePropSheet::OnInitDialog();
    PublishProgressMailbox(Mailbox());
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { FollowActiveWindow(); });

    // The width and height are read once, after the sheet's own initialisation has sized the
    // window.
    const float s = ScaleFactor();
    const int w = width();
    const int h = height();
    // Each button is 80 by 22 units and sits 27 units above the bottom edge. Its left edge is
    // fromRight units in from the right edge, and every value is multiplied by the scale factor.
    // For example, at scale 1.5 on a 600-wide window, APPLY (100) sits at x = 600 − 150 = 450. The
    // object name is the string id.
    auto button = [&](UINT id, int fromRight) {
        auto* b = new QPushButton(QString::fromStdString(platform::LoadStringText(id)), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(w - int(fromRight * s), h - int(27 * s), int(80 * s), int(22 * s));
        b->setAutoDefault(false);
        b->show();
        return b;
    };
    m_btnExit = button(8000, 340);
    connect(m_btnExit, &QPushButton::clicked, this, [this] { OnClickOK(); });
    // Other gets no APPLY, because RunWriters does nothing for that family.
    if (m_Context.family != DeviceFamily::Other) {
        m_btnApply = button(8001, 100);
        connect(m_btnApply, &QPushButton::clicked, this, [this] { OnClickApply(); });
    }
    if (m_Context.family == DeviceFamily::K32R || m_Context.family == DeviceFamily::K40T) {
        m_btnReboot = button(8002, 220);
        connect(m_btnReboot, &QPushButton::clicked, this, [this] { OnClickReboot(); });
    }
    return result;
}

BOOL MySystemDialog::DestroyWindow() {
    return CTreePropSheet::DestroyWindow();
}

// The flag is set to FALSE whatever it held, so the repeated calls from close, destroy and the
// destructor do no harm.
void MySystemDialog::ClearOpenFlag() {
    if (g_lpApp)
        g_lpApp->f_SystemDialogOpen.exchange(FALSE);
}

void MySystemDialog::OnClose() {
    ClearOpenFlag();
    CTreePropSheet::OnClose();
}

void MySystemDialog::OnDestroy() {
    CTreePropSheet::OnDestroy();
    ClearOpenFlag();
    // The boxes are handed back only if this window holds them.
    if (m_fBoxesHere)
        HandBackMessageBoxes();
}

void MySystemDialog::FollowActiveWindow() {
    if (!IsWindowAlive())
        return;
    // No active window: the program lost the focus, and the boxes stay where they were.
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return;
    bool own = false;
    // Walking up the parent chain makes a box or dialog owned by this window count as its own.
    for (QWidget* w = active; w && !own; w = w->parentWidget())
        own = w == this;
    // The flag stops the parent from being set again on every focus change.
    if (own && !m_fBoxesHere) {
        platform::SetMessageBoxParent(this);
        m_fBoxesHere = true;
    } else if (!own && m_fBoxesHere) {
        HandBackMessageBoxes();
    }
}

void MySystemDialog::HandBackMessageBoxes() {
    platform::SetMessageBoxParent(parentWidget());
    m_fBoxesHere = false;
}

// EXIT writes nothing; it only destroys the window.
void MySystemDialog::OnClickOK() {
    DestroyWindow();
}

BOOL MySystemDialog::DisableSheetButtons() {
    // The null checks are needed because APPLY and REBOOT exist only for some models.
    for (QPushButton* b : {m_btnExit, m_btnApply, m_btnReboot})
        if (b)
            b->setEnabled(false);
    return TRUE;
}

BOOL MySystemDialog::EnableSheetButtons() {
    for (QPushButton* b : {m_btnExit, m_btnApply, m_btnReboot})
        if (b)
            b->setEnabled(true);
    return TRUE;
}

// The two posted messages carry no data; both parameters are ignored.
void MySystemDialog::OnWindowMessage(int message, uintptr_t, intptr_t) {
    if (message == WM_POSTPICKEVENT)
        OnShowNetworkBackup();
    else if (message == WM_POSTSYNCTIMEDONE)
        OnSyncTimeDone();
}

void MySystemDialog::OnShowNetworkBackup() {
    SetActivePage(&m_NetworkBackupPage);
}
