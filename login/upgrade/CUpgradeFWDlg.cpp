/*
 * Builds the upgrade dialog, reads the product and firmware from the session in OnInitDialog, and
 * sorts the device into Packed, PartFiles or Other; that kind then picks the branch in Find,
 * Upgrade, Cancel and UploadRunning. Upgrade loads the image or part files, packs them into an
 * UploadJob with a progress callback and starts a worker thread: packed uploads run in the
 * program's own thread slot on g_lpApp, part-file uploads in the dialog's m_hUpgradeThread. Worker
 * threads reach the dialog only through its registered handle, either by posted calls for the
 * progress bar or by the WM_POSTUPGRADE* messages that event() handles. Chosen folders are written
 * back to the session's settings, and they are saved when an upload starts.
 */
#include "login/upgrade/CUpgradeFWDlg.h"

#include "core/config/TextHelpers.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SessionRequest.h"
#include "login/LoginDialog.h"
#include "login/LoginTools.h"
#include "login/upgrade/FirmwarePickers.h"
#include "platform/MessageBox.h"
#include "services/firmware/FirmwareUpload.h"
#include "services/firmware/UpgradeMessages.h"
#include "services/firmware/UpgradeTimings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr uint32_t kEndUploadBoundMs = 10; // Upgrade again, Cancel
constexpr uint32_t kDestroyUploadBoundMs = 100;
constexpr DWORD kVersionReplySize = 1024;
// Appended to the stored upgrade folder in OnInitDialog. That folder is kept with a trailing slash
// (OnFindButton) so that the two join into a full path.
constexpr const char* kPackedFileName = "KERNEL.BIN";

// The object name is the numeric control id, so a window can be searched by id, as ProgressPoster
// does for the bar.
QPushButton* MakeButton(QWidget* parent, const char* text, int id) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    // The dialog has no OK: Enter presses nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The firmware version shown as its characters joined by ".": "1013" is 1.0.1.3.
QString DottedVersion(const std::string& version) {
    QString text;
    // Only the first four characters are used, and a shorter text gives fewer groups: "10" becomes
    // "1.0" and an empty text stays empty.
    for (size_t i = 0; i < version.size() && i < 4; ++i) {
        if (i)
            text += '.';
        text += QChar::fromLatin1(version[i]);
    }
    return text;
}

// What the upload threads call for the progress bar: the bar is set on the
// dialog's thread, and a call that arrives after the dialog went is dropped.
std::function<void(int, bool)> ProgressPoster(platform::WindowHandle dialog) {
    // The callback holds the window handle, not the widget pointer. Each posted call looks the
    // window up again, finds the bar by the object name set in the constructor, and can also hide
    // it through the visible flag.
    return [dialog](int position, bool visible) {
        platform::PostCall(dialog, [dialog, position, visible] {
            auto* window = qobject_cast<QWidget*>(platform::WindowObject(dialog));
            if (!window)
                return;
            if (auto* bar = window->findChild<QProgressBar*>(QString::number(IDC_UPGRADE_PROGRESS))) {
                bar->setValue(position);
                bar->setVisible(visible);
            }
        });
    };
}

} // namespace

// The window flags give a title bar without a close button. Escape still reaches reject(), which
// runs OnCancel.
CUpgradeFWDlg::CUpgradeFWDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_hCancelEvent(std::make_shared<platform::Event>(false, false)) {
    setWindowTitle("Upgrade Firware");
    setObjectName(QString::number(IDD_UPGRADE_FW));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Version:", this), 0, 0);
    m_version = new QLabel(this);
    m_version->setObjectName(QString::number(IDC_UPGRADE_VERSION));
    grid->addWidget(m_version, 0, 1, 1, 2);
    grid->addWidget(new QLabel("File path:", this), 1, 0);
    m_filePath = new QLineEdit(this);
    m_filePath->setObjectName(QString::number(IDC_UPGRADE_FILE_PATH));
    m_filePath->setReadOnly(true);
    m_filePath->setMinimumWidth(260);
    grid->addWidget(m_filePath, 1, 1);
    m_find = MakeButton(this, "Find...", IDC_UPGRADE_FIND);
    grid->addWidget(m_find, 1, 2);
    m_ctrlProgress = new QProgressBar(this);
    m_ctrlProgress->setObjectName(QString::number(IDC_UPGRADE_PROGRESS));
    m_ctrlProgress->setTextVisible(false);
    grid->addWidget(m_ctrlProgress, 2, 0, 1, 3);
    m_partCombo = new QComboBox(this);
    m_partCombo->setObjectName(QString::number(IDC_UPGRADE_PART_COMBO));
    grid->addWidget(m_partCombo, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_upgrade = MakeButton(this, "Upgrade", IDC_UPGRADE_START);
    m_cancel = MakeButton(this, "Cancel", IDC_UPGRADE_CANCEL);
    m_success = MakeButton(this, "Success", IDC_UPGRADE_SUCCESS);
    buttons->addWidget(m_upgrade);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_success);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 3);
    // The dialog takes the layout's size and cannot be resized, so hiding the combo, the Success
    // button or the bar shrinks it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_find, &QPushButton::clicked, this, [this] { OnFindButton(); });
    connect(m_upgrade, &QPushButton::clicked, this, [this] { OnUpgradeButton(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_partCombo, &QComboBox::currentIndexChanged, this, [this] { OnSelchangePartCombo(); });
    connect(m_success, &QPushButton::clicked, this, [this] { OnSuccessButton(); });
    // This handle is what ProgressPoster and the posted WM_POSTUPGRADE* messages address.
    m_hWnd = platform::RegisterWindow(this);
}

// Unregistering first makes late progress calls find no window. The cancel event is then set
// before the bounded wait, and the part table and image are freed only after that. Only the
// dialog's own thread is ended here; a packed upload runs in the program's slot.
CUpgradeFWDlg::~CUpgradeFWDlg() {
    platform::UnregisterWindow(m_hWnd);
    m_hCancelEvent->Set();
    EndThread(m_hUpgradeThread, kDestroyUploadBoundMs);
    ClearPartTable(m_lpPartTable);
    m_FwImage.Release();
}

// OnInitDialog has to run before exec, because it fills the members and controls that the loop
// shows.
int CUpgradeFWDlg::DoModal() {
    OnInitDialog();
    return exec();
}

// The K87R family is tested first. Any other model is Other, and for it Upgrade does nothing.
CUpgradeFWDlg::DeviceKind CUpgradeFWDlg::KindOf(std::string_view productId) {
    if (IsModelK87RFamily(productId))
        return DeviceKind::PartFiles;
    if (IsModelK32R(productId) || IsModelK77SFamily(productId) || IsModelK40T(productId))
        return DeviceKind::Packed;
    return DeviceKind::Other;
}

bool CUpgradeFWDlg::UsesStreamedUpload(std::string_view productId, std::string_view firmware) {
    // Firmware at or above the threshold; a text that is not four characters
    // long compares as -1 and counts as newer.
    if (IsModelK32R(productId))
        return CompareVersion(UPGRADE_K32R_STREAMED_FIRMWARE, firmware) != 2;
    if (IsModelK87RFamily(productId))
        return CompareVersion(UPGRADE_DVR_STREAMED_FIRMWARE, firmware) != 2;
    // Models other than K32R and the K87R family always use the older protocol.
    return false;
}

bool CUpgradeFWDlg::OnInitDialog() {
    // The combo and Success stay hidden. The bar is shown only once an upload starts.
    m_partCombo->hide();
    m_success->hide();
    m_iPartIndex = 0;
    m_ctrlProgress->hide();
    m_ctrlProgress->setRange(0, 100);
    if (g_lpApp) {
        m_productId = g_lpApp->str_ProductID.Get();
        m_firmware = g_lpApp->str_FWVersion.Get();
    }
    m_kind = KindOf(m_productId);
    if (m_kind == DeviceKind::Packed && g_lpApp) {
        m_strFilePath = QString::fromStdString(g_lpApp->CSettingINI.m_strUpgradeFWPath + kPackedFileName);
        // The first four firmware characters go into bytes 8..11 of the device info record, and a
        // shorter text is padded with zeros: "10" gives '1', '0', 0, 0.
        for (size_t i = 0; i < 4; ++i)
            g_lpApp->m_DeviceInfoRecord[8 + i] = i < m_firmware.size() ? BYTE(m_firmware[i]) : 0;
        m_strVersion = DottedVersion(m_firmware);
    } else if (m_kind == DeviceKind::PartFiles && g_lpApp) {
        m_lpPartTable = MakePartTable(m_productId);
        // The table is made for the product and then cleared, so that no part counts as loaded
        // before LoadPartFiles.
        ClearPartTable(m_lpPartTable);
        CCGIRequest request = SessionRequest(CGI_GETVERSION);
        char reply[kVersionReplySize] = {};
        // The reply can fill at most 1023 bytes, so the last zero-initialised byte is never
        // written. On return, length holds the size actually received.
        DWORD length = kVersionReplySize - 1;
        const WORD timeout = WORD(GetUpgradeTimings().requestTimeoutS);
        if (request.IsValid() &&
            QuiloSendCommand(request.CommandID(), request.GetBuffer(), request.GetLength(), nullptr, 0,
                             nullptr, 0, reinterpret_cast<BYTE*>(reply), &length, timeout, timeout, 0)) {
            // If the request is invalid or the send fails, the version and path stay empty.
            m_strVersion = QString::fromLatin1(reply, int(length));
            m_strFilePath = QString::fromStdString(g_lpApp->CSettingINI.m_strUpgradeDVRFWPath);
        }
    }
    // Pushes the members filled above into the controls.
    DoDataExchange(false);
    return true;
}

void CUpgradeFWDlg::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strFilePath = m_filePath->text();
        m_strVersion = m_version->text();
        // The combo never gets items, so its index is -1, and that is stored as 0.
        m_iPartIndex = m_partCombo->currentIndex() < 0 ? 0 : m_partCombo->currentIndex();
    } else {
        m_filePath->setText(m_strFilePath);
        // With the cursor at the end, a long path shows its tail, the file or folder name, in the
        // read-only field.
        m_filePath->setCursorPosition(int(m_strFilePath.size()));
        m_version->setText(m_strVersion);
    }
}

// Maps a control id to its button. An unknown id gives null.
QPushButton* CUpgradeFWDlg::Button(int id) const {
    switch (id) {
    case IDC_UPGRADE_FIND:
        return m_find;
    case IDC_UPGRADE_START:
        return m_upgrade;
    case IDC_UPGRADE_CANCEL:
        return m_cancel;
    case IDC_UPGRADE_SUCCESS:
        return m_success;
    default:
        return nullptr;
    }
}

// Part files check the dialog's own thread. Other kinds check the program's slot, which gives
// false when there is no session.
bool CUpgradeFWDlg::UploadRunning() const {
    if (m_kind == DeviceKind::PartFiles) {
        auto thread = m_hUpgradeThread.Get();
        return thread && thread->IsRunning();
    }
    if (!g_lpApp)
        return false;
    auto thread = g_lpApp->h_UpgradeFirmwareThread.Get();
    return thread && thread->IsRunning();
}

void CUpgradeFWDlg::OnFindButton() {
    DoDataExchange(true);
    if (m_kind == DeviceKind::Packed && g_lpApp) {
        std::string& folder = g_lpApp->CSettingINI.m_strUpgradeFWPath;
        // If the stored folder contains "UnKnown", the picker starts with an empty folder, and the
        // standard dialog then sets no directory.
        const std::string start = folder.find("UnKnown") == std::string::npos ? folder : std::string();
        const std::string chosen = ChooseFirmwareFile(this, start);
        // An empty result, such as from a cancelled picker, leaves the path and the folder
        // unchanged.
        if (!chosen.empty()) {
            m_strFilePath = QString::fromStdString(chosen);
            const size_t slash = chosen.rfind('/');
            // The folder keeps its trailing slash: "/fw/a/KERNEL.BIN" stores "/fw/a/". A choice
            // with no slash is stored whole.
            folder = slash == std::string::npos ? chosen : chosen.substr(0, slash + 1);
        }
    } else if (m_kind == DeviceKind::PartFiles && g_lpApp) {
        if (std::optional<std::string> chosen = ChooseFirmwareFolder(this, m_strFilePath.toStdString())) {
            std::string path = *chosen;
            // The stored DVR folder has no trailing slash: "/fw/dvr/" becomes "/fw/dvr".
            if (!path.empty() && path.back() == '/')
                path.pop_back();
            m_strFilePath = QString::fromStdString(path);
            g_lpApp->CSettingINI.m_strUpgradeDVRFWPath = path;
        }
    }
    DoDataExchange(false);
}

// For DeviceKind::Other the button does nothing.
void CUpgradeFWDlg::OnUpgradeButton() {
    if (m_kind == DeviceKind::Packed)
        OnFwdlgUpgrade();
    else if (m_kind == DeviceKind::PartFiles)
        OnFwdlgUpgradeDVR();
}

void CUpgradeFWDlg::OnFwdlgUpgrade() {
    if (!g_lpApp)
        return;
    // A thread of an earlier click ends before its image is replaced.
    EndThread(g_lpApp->h_UpgradeFirmwareThread, kEndUploadBoundMs);
    // A nonzero result is a message id to show, and nothing is started.
    if (UINT message = LoadPackedImage(m_strFilePath.toStdString(), m_FwImage)) {
        platform::ShowMessageId(message);
        return;
    }
    m_ctrlProgress->setValue(0);
    m_ctrlProgress->show();
    m_FwImage.dwChunkSize = FW_CHUNK_SIZE;
    UploadJob job = KernelImageJob(m_FwImage);
    job.dialog = m_hWnd;
    job.progress = ProgressPoster(m_hWnd);
    const bool streamed = UsesStreamedUpload(m_productId, m_firmware);
    // The protocol is decided once, at the click. The thread procedure owns the job it was moved.
    auto proc = [job = std::move(job), streamed](platform::Event& stop) {
        return streamed ? UpgradeKernelThread2(job, stop) : UpgradeKernelThread(job, stop);
    };
    // If the thread fails to start, the image is freed and the settings are not saved, so a newly
    // chosen folder is saved only when an upload starts.
    if (!StartThread(g_lpApp->h_UpgradeFirmwareThread, g_lpApp->dw_UpgradeFirmwareThreadID, "UpgradeKernel",
                     std::move(proc))) {
        m_FwImage.Release();
        return;
    }
    g_lpApp->CSettingINI.Save();
}

void CUpgradeFWDlg::OnFwdlgUpgradeDVR() {
    if (!g_lpApp)
        return;
    // A thread of an earlier click ends before its buffers are released.
    m_hCancelEvent->Set();
    EndThread(m_hUpgradeThread, kEndUploadBoundMs);
    m_hCancelEvent->Reset();
    if (UINT message =
            LoadPartFiles(m_strFilePath.toStdString(), m_lpPartTable, m_byLoadedParts, m_dwTotalSize)) {
        platform::ShowMessageId(message);
        return;
    }
    m_ctrlProgress->setValue(0);
    m_ctrlProgress->show();
    // Unlike the packed path, the settings are saved before the thread is started.
    g_lpApp->CSettingINI.Save();
    UploadJob job = PartFilesJob(m_lpPartTable, m_byLoadedParts);
    job.dialog = m_hWnd;
    job.progress = ProgressPoster(m_hWnd);
    // The job shares the event through the shared_ptr, so the event lives as long as the thread's
    // copy of the job.
    job.cancel = m_hCancelEvent;
    const bool streamed = UsesStreamedUpload(m_productId, m_firmware);
    auto proc = [job = std::move(job), streamed](platform::Event& stop) {
        return streamed ? UpgradePartsThread2(job, stop) : UpgradePartsThread(job, stop);
    };
    StartThread(m_hUpgradeThread, m_dwUpgradeThreadID, "UpgradeParts", std::move(proc));
}

void CUpgradeFWDlg::EndUploadThread(uint32_t boundMs) {
    if (m_kind == DeviceKind::PartFiles) {
        // The cancel event is set before the stop, in the same order as the destructor uses.
        m_hCancelEvent->Set();
        EndThread(m_hUpgradeThread, boundMs);
    } else if (g_lpApp) {
        EndThread(g_lpApp->h_UpgradeFirmwareThread, boundMs);
    }
}

void CUpgradeFWDlg::OnCancel() {
    m_ctrlProgress->setValue(0);
    m_ctrlProgress->hide();
    EndUploadThread(kEndUploadBoundMs);
    // The device is told to drop what it got, whether or not an upload ran.
    // The request goes from a thread of its own in the program's upload slot,
    // so the dialog closes at once; the program's end still waits for it.
    if (g_lpApp) {
        const bool streamed = UsesStreamedUpload(m_productId, m_firmware);
        // The slot is ended again before the cancel thread takes it. For part files it can still
        // hold an earlier cancel thread.
        EndThread(g_lpApp->h_UpgradeFirmwareThread, kEndUploadBoundMs);
        StartThread(g_lpApp->h_UpgradeFirmwareThread, g_lpApp->dw_UpgradeFirmwareThreadID, "UpgradeCancel",
                    [streamed](platform::Event&) {
                        SendUpgradeCancel(streamed);
                        return DWORD(0);
                    });
    }
    // Re-enabling goes through the posted message that event() handles, not through a direct call.
    platform::PostMessage(m_hWnd, WM_POSTUPGRADEENABLE);
    // Cancel, Success and WM_POSTUPGRADECLOSE all end with 0, so the result of DoModal does not
    // tell them apart.
    done(0);
}

void CUpgradeFWDlg::OnSelchangePartCombo() {
    // The list has no items and is never shown.
    if (!g_lpApp)
        return;
    DoDataExchange(true);
    static const char* const kNames[4] = {"KERNEL.BIN", "BOOT.BIN", "ZQ087.BIN", "ZQ008.BIN"};
    // Only indexes 0..3 name a part. Index 1, for example, sets the path to the folder plus
    // "BOOT.BIN" and shows the boot version.
    if (m_iPartIndex < 0 || m_iPartIndex > 3)
        return;
    m_strFilePath = QString::fromStdString(g_lpApp->CSettingINI.m_strUpgradeFWPath + kNames[m_iPartIndex]);
    std::string version;
    if (m_iPartIndex == 0)
        version = g_lpApp->str_FWVersion.Get();
    else if (m_iPartIndex == 1)
        version = g_lpApp->str_BootVersion.Get();
    else if (m_iPartIndex == 2)
        version = g_lpApp->str_2041Version.Get();
    // Index 3 changes only the path: the version text and the record bytes keep their earlier
    // values.
    if (m_iPartIndex <= 2) {
        for (size_t i = 0; i < 4; ++i)
            g_lpApp->m_DeviceInfoRecord[8 + i] = i < version.size() ? BYTE(version[i]) : 0;
        m_strVersion = DottedVersion(version);
    }
    DoDataExchange(false);
}

void CUpgradeFWDlg::OnSuccessButton() {
    done(0);
}

// Turns messages posted to the dialog's handle into button states or closing. All other events go
// to QDialog.
bool CUpgradeFWDlg::event(QEvent* e) {
    switch (platform::WindowMessageEvent::MessageOf(e)) {
    case WM_POSTUPGRADEENABLE:
        m_upgrade->setEnabled(true);
        return true;
    case WM_POSTUPGRADEDISABLE:
        m_upgrade->setEnabled(false);
        return true;
    case WM_POSTUPGRADECLOSE:
        done(0);
        return true;
    default:
        return QDialog::event(e);
    }
}

void CUpgradeFWDlg::keyPressEvent(QKeyEvent* e) {
    // Enter never ends the dialog: it has no OK, and an upload may be running.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Escape and other close requests take the Cancel path, so the device is also told to drop the
// upload.
void CUpgradeFWDlg::reject() {
    OnCancel();
}

void RegisterUpgradeFirmwareTool() {
    // The dialog lives on the stack and has no parent, so its destructor, which ends the part-file
    // thread, runs as soon as DoModal returns.
    SetLoginTool(LoginTool::UpgradeFirmware, [](LoginDialog&) {
        CUpgradeFWDlg dialog(nullptr);
        dialog.DoModal();
    });
}
