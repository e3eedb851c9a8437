// The "Network Backup" page of the settings window (dialog 330): the start
// date and time, size, channel and disk of a span of a DVR's recording and
// the local folder of the backup file. Start checks the input, prepares disc
// writing when "Copy to CD" is on, hands the file to the playback program
// when "Dynamic Download" is on, and opens the download dialog. An event
// picked in the Full List dialog fills date, time, channel and disk when the
// page becomes active.
#pragma once

#include "core/session/WindowMessages.h" // WM_POSTNBKPLAY, to the page itself after PLAY
#include "platform/WindowMessage.h"
#include "services/search/DvrDiskMap.h"
#include "settings/SettingsPage.h"

#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class DownloadFilePage : public CSettingsPage {
    Q_OBJECT
  public:
    static constexpr int IDC_DATE_PICKER = 239;
    static constexpr int IDC_TIME_PICKER = 238;
    static constexpr int IDC_SIZE = 1040;
    static constexpr int IDC_CHANNEL = 1041;
    static constexpr int IDC_PATH = 1042;
    static constexpr int IDC_HDD = 1195;
    static constexpr int IDC_FILE_PATH_BUTTON = 1446;
    static constexpr int IDC_DYNAMIC_DOWNLOAD = 1475;
    static constexpr int IDC_COPY_TO_CD = 1505;
    static constexpr int IDC_START = 1068;
    static constexpr int kMaxSizeMB = 500;

    DownloadFilePage();
    ~DownloadFilePage() override;
    void StoreLocalOptions(SettingsLocalOptions& options) override;

    void OnButtonStart();
    void OnButtonFilePath();
    // The path the next backup gets, from the folder and channel.
    void ProposeNextFileName();

    const std::string& FilePath() const { return m_strFilePath; }
    const std::string& Folder() const { return m_strFolder; }
    const std::string& LastDownloadPath() const { return m_strLastDownloadPath; }
    int SizeMB() const { return m_iSizeMB; }
    unsigned Channel() const { return m_uChannel; }
    int HDDIndex() const { return m_iHDDIndex; }
    BOOL DynamicDownload() const { return m_fDynamicDownload; }
    BOOL CopyToCD() const { return m_fCopyToCD; }
    BOOL FolderChanged() const { return m_fFolderChanged; }

    // How long a started player may take to open its channel.
    void SetPlayerReadyTimeout(uint32_t ms) { m_playerReadyTimeoutMs = ms; }

  protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnDestroyPage() override;
    bool event(QEvent* e) override;

  private:
    void ShowValues();
    void ReadValues();
    void OnSizeEdited();
    void OnChannelEdited();
    void OnCopyToCD();
    void OnDynamicDownload();
    void OnPlay();
    // Step 6 of Start: the disc writer and the Write CD Setting dialog.
    bool PrepareDiscWriting();
    void LowerMainWindow();

    QDateEdit* m_datePicker = nullptr;
    QTimeEdit* m_timePicker = nullptr;
    QLineEdit* m_size = nullptr;
    QLineEdit* m_channel = nullptr;
    QLineEdit* m_path = nullptr;
    QComboBox* m_hdd = nullptr;
    QCheckBox* m_dynamicDownload = nullptr;
    QCheckBox* m_copyToCD = nullptr;
    QPushButton* m_start = nullptr;

    int m_iHDDIndex = -1;
    int m_iSizeMB = 5;
    unsigned m_uChannel = 1;
    std::string m_strFilePath;
    BOOL m_fDynamicDownload = FALSE;
    BOOL m_fCopyToCD = FALSE;
    std::string m_strFolder;
    BOOL m_fFolderChanged = FALSE;
    std::string m_strLastDownloadPath;
    DvrDiskMap m_disks;
    unsigned m_uDiskListFailure = 0; // why no disk list came (a message id); 0 when one did
    platform::WindowHandle m_hWnd = 0;
    uint32_t m_playerReadyTimeoutMs = 10000;
};
