/*
 * Builds the Network Backup page's controls and keeps the page's values in member fields:
 * ShowValues writes them to the controls, ReadValues reads them back, and both return early while
 * the controls are gone. Start checks the input in order, creates the backup file, optionally runs
 * the disc-writer setup, hands the file to the player, then runs the download dialog modally with
 * the shared file lock. A PLAY result posts WM_POSTNBKPLAY to the page's own registered handle.
 * event() turns that message into a delayed OnPlay, which asks the kernel thread to run the player
 * on the last downloaded path.
 */
#include "settings/backup/DownloadFilePage.h"

#include "core/player/CFileMutex.h"
#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/backup/NetBackupProtocol.h"
#include "services/backup/PlayerHandOff.h"
#include "services/disc/CCDWriter.h"
#include "settings/MySystemDialog.h"
#include "settings/backup/BackupProgress.h"
#include "settings/backup/CNetworkBackupDialog.h"
#include "settings/disc/CWriteCDSettingDialog.h"
#include "settings/pages/PageControls.h"
#include "settings/search/PickedEvent.h"
#include "widgets/CDlgGetPath.h"
#include "widgets/InputRules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QTimeEdit>
#include <QTimer>

#include <climits>

using namespace pagectl;

namespace {

// Message ids for platform::ShowMessageId. kMaxChannel is the highest one-based channel Start
// accepts, and kPlayDelayMs is the wait between the posted PLAY message and OnPlay.
constexpr unsigned kSetPathFirstText = 4103;
constexpr unsigned kSizeWrongText = 4104;
constexpr unsigned kPathInvalidText = 4105;
constexpr unsigned kNoRecordDataText = 4107;
constexpr unsigned kBurningToolFailedText = 4119;
constexpr unsigned kMaxChannel = 16;
constexpr int kPlayDelayMs = 1000;

// Falls back to 1 when there is no app or its factor is zero or negative. Only the pickers' x and
// y below use it; their widths and heights stay fixed.
float Scale() {
    return g_lpApp && g_lpApp->fl_ScaleFactor > 0 ? g_lpApp->fl_ScaleFactor : 1.0f;
}

// The object name holds the control id as decimal text, so the box can be looked up by its id.
QCheckBox* CheckBox(QWidget* parent, int id, const QString& text, QRect r) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    box->setGeometry(r);
    return box;
}

} // namespace

DownloadFilePage::DownloadFilePage() : CSettingsPage(330, "Network Backup") {}

DownloadFilePage::~DownloadFilePage() {
    platform::UnregisterWindow(m_hWnd);
}

// Registers the window handle on the first call only. OnDestroyPage leaves m_hWnd set, so a page
// shown again in a new window keeps posting to the same handle.
BOOL DownloadFilePage::OnInitDialog() {
    if (!m_hWnd)
        m_hWnd = platform::RegisterWindow(this);
    const float s = Scale();
    const QDateTime now = QDateTime::currentDateTime();
    Group(this, "Start Backup Time", QRect(10, 2, 440, 56));
    m_datePicker = new QDateEdit(now.date(), this);
    m_datePicker->setObjectName(QString::number(IDC_DATE_PICKER));
    m_datePicker->setDisplayFormat("yyyy / MM / dd");
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setGeometry(int(20 * s), int(22 * s), 120, 20);
    m_timePicker = new QTimeEdit(now.time(), this);
    m_timePicker->setObjectName(QString::number(IDC_TIME_PICKER));
    m_timePicker->setDisplayFormat("HH : mm : ss");
    // The time picker starts one pixel plus a scaled gap right of the date picker's right edge. At
    // scale 1.5 the date picker spans x 30..149, so the time picker starts at 150 + 30 = 180.
    m_timePicker->setGeometry(m_datePicker->geometry().right() + 1 + int(20 * s), int(22 * s), 120, 20);

    Group(this, "Backup Information", QRect(10, 66, 440, 196));
    Label(this, "Backup Size :", QRect(25, 90, 100, 22));
    m_size = DigitEdit(this, IDC_SIZE, QRect(130, 90, 80, 22));
    // Nine digits always fit in an int, so ReadValues' cast of the parsed number keeps its value.
    m_size->setMaxLength(9);
    Label(this, "MB", QRect(216, 90, 30, 22));
    Label(this, "Channel :", QRect(25, 122, 100, 22));
    m_channel = DigitEdit(this, IDC_CHANNEL, QRect(130, 122, 80, 22));
    m_channel->setMaxLength(9);
    Label(this, "HDD Num :", QRect(25, 154, 100, 22));
    m_hdd = Combo(this, IDC_HDD, QRect(130, 154, 120, 22), {});
    auto* pathButton = Button(this, IDC_FILE_PATH_BUTTON, "File Path :", QRect(25, 186, 95, 24));
    m_path = Edit(this, IDC_PATH, QRect(130, 187, 305, 22));
    m_path->setReadOnly(true);
    m_dynamicDownload = CheckBox(this, IDC_DYNAMIC_DOWNLOAD, "Dynamic Download", QRect(25, 224, 180, 22));
    m_copyToCD = CheckBox(this, IDC_COPY_TO_CD, "Copy to CD", QRect(220, 224, 180, 22));
    m_start = Button(this, IDC_START, "Start", QRect(180, 282, 100, 28));

    connect(m_size, &QLineEdit::textEdited, this, [this] { OnSizeEdited(); });
    connect(m_channel, &QLineEdit::textEdited, this, [this] { OnChannelEdited(); });
    connect(m_hdd, &QComboBox::activated, this, [this](int index) { m_iHDDIndex = index; });
    connect(pathButton, &QPushButton::clicked, this, [this] { OnButtonFilePath(); });
    connect(m_copyToCD, &QCheckBox::clicked, this, [this] { OnCopyToCD(); });
    connect(m_dynamicDownload, &QCheckBox::clicked, this, [this] { OnDynamicDownload(); });
    connect(m_start, &QPushButton::clicked, this, [this] { OnButtonStart(); });

    // The main window's choice, in case the disk list cannot be had.
    m_fDynamicDownload = LocalOptions().iDynamicDownloadOption != 0;
    // A saved folder proposes a file name at once. Without one, the path shows the set-path-first
    // text, which Start treats as no path.
    const std::string folder = LocalOptions().strNetworkFileDirectory;
    if (!folder.empty()) {
        m_strFolder = WithoutTrailingSlash(folder);
        ProposeNextFileName();
    } else {
        m_strFilePath = Std(Text(kSetPathFirstText));
    }

    bool diskListCut = false;
    // diskListCut lets DiskListFailureText pick the text for the failure; m_uDiskListFailure is 0
    // only when a map came.
    const std::optional<DvrDiskMap> disks = FetchDvrDiskMap(&diskListCut);
    m_uDiskListFailure = disks ? 0 : DiskListFailureText(diskListCut);
    if (disks) {
        m_disks = *disks;
        for (int disk : m_disks.PresentDisks())
            m_hdd->addItem(Qt8(DiskName(disk)));
        if (m_hdd->count() > 0)
            m_iHDDIndex = 0;
        // Only with a disk list do the app settings override the local dynamic-download choice and
        // set Copy to CD; without one, Copy to CD keeps its member value.
        if (g_lpApp) {
            m_fDynamicDownload = g_lpApp->CSettingINI.m_iDynamicDownloadOption != 0;
            m_fCopyToCD = g_lpApp->CSettingINI.m_iWriteCDOption != 0;
        }
        // An empty list leaves m_iHDDIndex at -1 and the box disabled, so Start rejects the disk.
        m_hdd->setEnabled(m_hdd->count() > 0);
    }
    ShowValues();
    // Without a disk list the page says so at once, so that the empty disk box
    // is not taken for a device without disks; Start says it again.
    if (m_uDiskListFailure)
        platform::ShowMessageId(m_uDiskListFailure);
    return TRUE;
}

void DownloadFilePage::OnDestroyPage() {
    // The controls are made again when the page is shown in a new window.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    // Clearing the deleted controls' pointers makes ShowValues, ReadValues and OnSetActive skip
    // them until OnInitDialog builds new ones. The disk map and failure id are reset because the
    // next OnInitDialog fetches them again.
    m_datePicker = nullptr;
    m_timePicker = nullptr;
    m_size = m_channel = m_path = nullptr;
    m_hdd = nullptr;
    m_dynamicDownload = m_copyToCD = nullptr;
    m_start = nullptr;
    m_hdd = nullptr;
    m_disks = DvrDiskMap{};
    m_uDiskListFailure = 0;
    m_iHDDIndex = -1;
}

BOOL DownloadFilePage::OnSetActive() {
    // A picked event is taken only while the controls exist; otherwise g_PickedEvent stays valid
    // for a later activation.
    if (hasWindow() && m_datePicker && g_PickedEvent.bValid == 1) {
        const PICKED_EVENT picked = g_PickedEvent;
        // A picked channel of 0 keeps the current channel. The disk index is taken as it comes,
        // and ShowValues shows no selection when it is out of range.
        if (picked.bChannel != 0)
            m_uChannel = picked.bChannel;
        m_iHDDIndex = picked.bHDDIndex;
        // The picked year counts from 2000, so 24 gives 2024. An invalid date or time leaves its
        // picker unchanged.
        const QDate date(2000 + picked.bYear, picked.bMonth, picked.bDay);
        const QTime time(picked.bHour, picked.bMinute, picked.bSecond);
        if (date.isValid())
            m_datePicker->setDate(date);
        if (time.isValid())
            m_timePicker->setTime(time);
        ClearPickedEvent();
        ShowValues();
    }
    return CSettingsPage::OnSetActive();
}

void DownloadFilePage::StoreLocalOptions(SettingsLocalOptions& options) {
    options.iDynamicDownloadOption = m_fDynamicDownload ? 1 : 0;
    // The folder goes to the local options only after the operator picked one with the path
    // button, not when it came from the saved options.
    if (m_fFolderChanged) {
        options.fNetworkFileDirectoryChanged = TRUE;
        options.strNetworkFileDirectory = m_strFolder;
    }
}

void DownloadFilePage::ShowValues() {
    if (!m_size)
        return;
    // An index outside the box shows no selection (-1) instead of a wrong disk.
    m_hdd->setCurrentIndex(m_iHDDIndex >= 0 && m_iHDDIndex < m_hdd->count() ? m_iHDDIndex : -1);
    m_size->setText(QString::number(m_iSizeMB));
    m_channel->setText(QString::number(m_uChannel));
    m_path->setText(Qt8(m_strFilePath));
    m_dynamicDownload->setChecked(m_fDynamicDownload);
    m_copyToCD->setChecked(m_fCopyToCD);
}

void DownloadFilePage::ReadValues() {
    if (!m_size)
        return;
    m_iHDDIndex = m_hdd->currentIndex();
    // Empty or non-numeric text reads as 0, which Start rejects as a wrong size.
    m_iSizeMB = int(m_size->text().toLongLong());
    const unsigned long long channel = m_channel->text().toULongLong();
    // The channel saturates at UINT_MAX instead of wrapping, so Start's range check still rejects
    // a huge value.
    m_uChannel = channel > UINT_MAX ? UINT_MAX : unsigned(channel);
    m_fDynamicDownload = m_dynamicDownload->isChecked();
    m_fCopyToCD = m_copyToCD->isChecked();
}

void DownloadFilePage::ProposeNextFileName() {
    if (m_strFolder.empty())
        return;
    // The name depends on the channel, which is why channel edits and the end of Start call this
    // again.
    m_strFilePath = NextBackupFileName(m_strFolder, m_uChannel, BackupFileExists);
    if (m_path)
        m_path->setText(Qt8(m_strFilePath));
}

void DownloadFilePage::OnSizeEdited() {
    // Empty text leaves m_iSizeMB as it was. Otherwise the value is kept within 0..kMaxSizeMB, and
    // the box is rewritten only when its text differs; typing 750 would show 500.
    const inputrules::NumberResult r = inputrules::ReadClampedNumber(m_size->text(), 0, kMaxSizeMB);
    if (r.empty)
        return;
    m_iSizeMB = int(r.value);
    const QString text = QString::number(r.value);
    if (m_size->text() != text)
        inputrules::RewriteBox(m_size, text);
}

void DownloadFilePage::OnChannelEdited() {
    // Each edit proposes a new file name, even for a channel that Start will later reject.
    const unsigned long long channel = m_channel->text().toULongLong();
    m_uChannel = channel > UINT_MAX ? UINT_MAX : unsigned(channel);
    ProposeNextFileName();
}

void DownloadFilePage::OnButtonFilePath() {
    CDlgGetPath picker(this);
    picker.SetPath(Qt8(m_strFolder));
    if (picker.DoModal() == 1) {
        m_strFolder = WithoutTrailingSlash(Std(picker.GetPath()));
        ProposeNextFileName();
        m_fFolderChanged = TRUE;
    }
    // The path box is refreshed even when the picker was cancelled; m_fFolderChanged is set only
    // on OK.
    if (m_path)
        m_path->setText(Qt8(m_strFilePath));
}

void DownloadFilePage::OnCopyToCD() {
    // Toggles the member instead of reading the box, and writes the choice into the app settings
    // at once.
    m_fCopyToCD = !m_fCopyToCD;
    if (g_lpApp)
        g_lpApp->CSettingINI.m_iWriteCDOption = m_fCopyToCD ? 1 : 0;
    m_copyToCD->setChecked(m_fCopyToCD);
}

void DownloadFilePage::OnDynamicDownload() {
    m_fDynamicDownload = !m_fDynamicDownload;
    if (g_lpApp)
        g_lpApp->CSettingINI.m_iDynamicDownloadOption = m_fDynamicDownload ? 1 : 0;
    m_dynamicDownload->setChecked(m_fDynamicDownload);
}

bool DownloadFilePage::PrepareDiscWriting() {
    // Fails with a message when the writer cannot be set up for this file. Otherwise the setting
    // dialog opens again until the disc check passes or the operator cancels.
    CCDWriter& writer = TheDiscWriter();
    writer.SetImageFileAsker(AskImageFileWithDialog);
    if (!writer.InitNero(m_strFilePath, WriteCDProgressCallback)) {
        platform::ShowMessageId(kBurningToolFailedText);
        return false;
    }
    for (;;) {
        CWriteCDSettingDialog dialog(this);
        // The expected size in bytes is the megabytes shifted left by 20, so 5 MB gives 5242880.
        dialog.Prepare(m_strFilePath, writer.WriterNames(), writer.Count(), writer.MediaKind(),
                       uint64_t(m_iSizeMB) << 20);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        writer.SetCloseDisc(dialog.CloseDisc());
        writer.SetChosenWriter(dialog.ChosenWriter());
        writer.SetAppendPlayer(dialog.AppendPlayer());
        writer.SetDiscName(dialog.DiscName());
        // A failed disc check builds a fresh dialog on the next pass, so the operator can change
        // the writer or the disc.
        if (writer.CheckDisc())
            return true;
    }
}

void DownloadFilePage::LowerMainWindow() {
    if (MySystemDialog* sheet = SystemDialog()) {
        if (QWidget* main = sheet->parentWidget())
            main->window()->lower();
    }
}

void DownloadFilePage::OnButtonStart() {
    ReadValues();
    if (m_iSizeMB <= 0) {
        platform::ShowMessageId(kSizeWrongText);
        return;
    }
    if (m_strFolder.empty() || m_strFilePath == Std(Text(kSetPathFirstText))) {
        platform::ShowMessageId(kPathInvalidText);
        return;
    }
    // The disk index is checked against the present disks, not the box, and the channel must lie
    // in 1..kMaxChannel. All checks run before any file is created.
    const std::vector<int> disks = m_disks.PresentDisks();
    if (m_iHDDIndex < 0 || m_iHDDIndex >= int(disks.size()) || m_uChannel == 0 || m_uChannel > kMaxChannel) {
        // Without a disk list, the reason the list failed is shown instead of the generic no-data
        // text.
        platform::ShowMessageId(m_uDiskListFailure ? m_uDiskListFailure : kNoRecordDataText);
        return;
    }
    // The file is created before disc preparation and the player hand-off, both of which are given
    // its path.
    if (!CreateBackupFile(m_strFilePath)) {
        platform::ShowMessageId(kPathInvalidText);
        return;
    }
    bool copyToCD = m_fCopyToCD;
    if (copyToCD && !PrepareDiscWriting()) {
        // Only this download goes without the disc; "Write CD Option" keeps its value.
        copyToCD = false;
        m_fCopyToCD = FALSE;
        m_copyToCD->setChecked(false);
    }
    // Only the app setting gets the folder here; the local options get it through
    // StoreLocalOptions.
    if (g_lpApp)
        g_lpApp->CSettingINI.m_strNetworkFileDirectory = m_strFolder;

    CNetworkBackupDialog::Params params;
    params.copyToCD = copyToCD;
    params.date = m_datePicker->date();
    params.time = m_timePicker->time();
    params.disk = disks[size_t(m_iHDDIndex)];
    // The page counts channels from 1 and the dialog from 0, so channel 3 is sent as 2.
    params.channel = int(m_uChannel) - 1;
    params.sizeMB = m_iSizeMB;
    params.path = m_strFilePath;
    params.createdFile = true; // made afresh above

    PlayerHandOffHooks hooks;
    hooks.lowerMainWindow = [this] { LowerMainWindow(); };
    hooks.readyTimeoutMs = m_playerReadyTimeoutMs;
    // Only LockFailed stops Start; every other hand-off result still opens the download dialog.
    if (HandOffToPlayer(m_strFilePath, m_fDynamicDownload, hooks) == PlayerHandOffResult::LockFailed)
        return; // the empty file stays
    // lock keeps the shared CFileMutex alive for the whole dialog, which holds only the raw
    // pointer.
    const std::shared_ptr<CFileMutex> lock = CurrentDownloadLock();
    params.fileMutex = lock.get();

    m_strLastDownloadPath = m_strFilePath;
    {
        // The block destroys the dialog before the next file name is proposed and the values are
        // shown again.
        CNetworkBackupDialog dialog(this, params);
        if (dialog.exec() == CNetworkBackupDialog::RESULT_PLAY) {
            LowerMainWindow();
            // PLAY is posted instead of run here, so the player is started from the event loop
            // after Start returns, and event() then waits kPlayDelayMs.
            platform::PostMessage(m_hWnd, WM_POSTNBKPLAY);
        }
    }
    ProposeNextFileName();
    ShowValues();
}

bool DownloadFilePage::event(QEvent* e) {
    // Any other message goes to the base page.
    if (platform::WindowMessageEvent::MessageOf(e) == WM_POSTNBKPLAY) {
        QTimer::singleShot(kPlayDelayMs, this, [this] { OnPlay(); });
        return true;
    }
    return CSettingsPage::event(e);
}

void DownloadFilePage::OnPlay() {
    // The text stays unchanged until the next Start, after the kernel thread has taken it.
    SendKernelMessage(Execute_Player_Message, m_strLastDownloadPath.c_str());
}
