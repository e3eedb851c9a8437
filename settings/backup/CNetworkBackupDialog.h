// The "DVR-Network Backup" dialog that the Network Backup page's Start opens:
// it runs the download thread, shows how it ended, offers PLAY for a complete
// file and cancels. It talks to a playback program that follows the download
// over the player's channel: ATTACH when it opens, the player's ACK and ABORT
// come back as posted messages.
#pragma once

#include "core/player/CPlayerChannel.h"
#include "platform/Sync.h"
#include "platform/WindowMessage.h"
#include "services/backup/NetworkBackupDownload.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>

#include <memory>

class QPushButton;
class CFileMutex;
namespace platform {
class WorkerThread;
}

constexpr int WM_POSTNBKSTATUS = platform::WM_USER + 0x12;

class CNetworkBackupDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int RESULT_PLAY = 255;

    struct Params {
        bool copyToCD = false;
        QDate date;
        QTime time;
        int disk = 0;
        int channel = 0; // counted from 0
        int sizeMB = 0;
        std::string path;
        bool createdFile = false;        // the page made the file afresh for this download
        CFileMutex* fileMutex = nullptr; // the lock shared with the player, or null
    };

    CNetworkBackupDialog(QWidget* page, const Params& params);
    ~CNetworkBackupDialog() override;

    const QString& StatusText() const { return m_statusText; }
    bool IsFinished() const { return m_download && m_download->IsFinished(); }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* PlayButton() const { return m_play; }
    platform::WindowHandle Handle() const { return m_hWnd; }

    void OnCancel();
    void OnPlay();

  protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void reject() override { OnCancel(); }

  private:
    void OnInitDialog();
    void OnStatus(int status, int value);
    void ListenToPlayer();
    void ShowPlay(); // PLAY after the end, as the player stands
    // What the file holds after a download that ended without success.
    QString FileOutcomeText() const;
    // Makes the dialog tall enough for the whole status text above the buttons.
    void FitStatusText();

    Params m_params;
    QString m_statusText;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_play = nullptr;
    platform::WindowHandle m_hWnd = 0;
    bool m_initialised = false;
    bool m_writingDisc = false;
    bool m_finishedShown = false;
    bool m_endShown = false; // the download told how it ended (its thread may still be winding up)
    std::unique_ptr<NetworkBackupDownload> m_download;
    CPlayerChannel m_player;
    platform::Event m_listenerStop{true, false};
    std::unique_ptr<platform::WorkerThread> m_playerListener;
};
