// The firmware upgrade dialog: a supervisor picks the packed firmware file
// (video servers and the camera) or the folder of part files (DVR family),
// and the dialog loads it and uploads it on a worker thread with the protocol
// the model and firmware call for, showing the progress. Cancel ends the
// upload, tells the device to drop it and closes the dialog. The upload
// thread reports through posted messages; the dialog never waits on it longer
// than it takes the thread to notice its stop event.
#pragma once

#include "core/session/SyncHandles.h"
#include "platform/WindowMessage.h"
#include "services/firmware/FirmwareFiles.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

constexpr int IDD_UPGRADE_FW = 316;
constexpr int IDC_UPGRADE_VERSION = 1385;
constexpr int IDC_UPGRADE_FILE_PATH = 1387;
constexpr int IDC_UPGRADE_FIND = 1386;
constexpr int IDC_UPGRADE_PROGRESS = 1389;
constexpr int IDC_UPGRADE_START = 1388;
constexpr int IDC_UPGRADE_CANCEL = 1392;
constexpr int IDC_UPGRADE_PART_COMBO = 1195;
constexpr int IDC_UPGRADE_SUCCESS = 1068;

// Firmware from which the streamed protocol is used.
constexpr const char* UPGRADE_K32R_STREAMED_FIRMWARE = "1013";
constexpr const char* UPGRADE_DVR_STREAMED_FIRMWARE = "1070";

class CUpgradeFWDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CUpgradeFWDlg(QWidget* parent = nullptr);
    ~CUpgradeFWDlg() override;

    // OnInitDialog, then the modal loop.
    int DoModal();
    bool OnInitDialog();

    // Commands.
    void OnFindButton();
    void OnUpgradeButton();
    void OnFwdlgUpgrade();
    void OnFwdlgUpgradeDVR();
    void OnCancel();
    void OnSelchangePartCombo();
    void OnSuccessButton();

    // Members to and from the controls.
    void DoDataExchange(bool saveAndValidate);

    enum class DeviceKind { Packed, PartFiles, Other };
    static DeviceKind KindOf(std::string_view productId);
    // The streamed protocol for this model and firmware.
    static bool UsesStreamedUpload(std::string_view productId, std::string_view firmware);

    platform::WindowHandle Handle() const { return m_hWnd; }
    // An upload thread of this dialog (part files) or of the program (packed
    // image) is running.
    bool UploadRunning() const;
    QPushButton* Button(int id) const;
    QProgressBar* Progress() const { return m_ctrlProgress; }

    std::shared_ptr<platform::Event> m_hCancelEvent;
    QProgressBar* m_ctrlProgress = nullptr;
    QString m_strFilePath;
    QString m_strVersion;
    int m_iPartIndex = -1;
    FW_IMAGE m_FwImage;
    BYTE m_byLoadedParts = 0;
    ThreadHandle m_hUpgradeThread;
    DWORD m_dwUpgradeThreadID = 0;
    uint64_t m_dwTotalSize = 0;
    std::vector<FW_PART> m_lpPartTable;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

  private:
    // Ends the upload thread of the device's kind: (part files) the cancel
    // event, then the stop event and a short bounded wait.
    void EndUploadThread(uint32_t boundMs);

    QLabel* m_version = nullptr;
    QLineEdit* m_filePath = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_upgrade = nullptr;
    QPushButton* m_cancel = nullptr;
    QComboBox* m_partCombo = nullptr;
    QPushButton* m_success = nullptr;
    DeviceKind m_kind = DeviceKind::Other;
    std::string m_productId;
    std::string m_firmware;
    platform::WindowHandle m_hWnd = 0;
};

// Makes the login window's Upgrade button open this dialog.
void RegisterUpgradeFirmwareTool();
