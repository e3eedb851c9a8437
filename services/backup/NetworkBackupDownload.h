// The network backup's download thread: one "/NetworkBk.cgi" request on a
// connection of its own, the reply's blocks appended to the backup file
// (under the file lock shared with the playback program when one follows the
// download), the player told of new data, the end and errors, progress for
// the settings window's bar, and the disc burnt at the end when asked. It
// reports to its dialog only through the status callback (WM_POSTNBKSTATUS).
#pragma once

#include "core/net/CBlockingSocket.h"
#include "platform/Sync.h"
#include "services/backup/NetBackupProtocol.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFileMutex;
namespace platform {
class WorkerThread;
}

// wParam of WM_POSTNBKSTATUS.
enum NetBackupStatus : int {
    NBK_STATUS_SEND_FAILED = 1,
    NBK_STATUS_FILE_FAILED = 2,
    NBK_STATUS_RECEIVE_FAILED = 3,
    NBK_STATUS_NO_DATA = 4,
    NBK_STATUS_FINISHED = 5,
    NBK_STATUS_PROGRESS = 6, // lParam: percent
    NBK_STATUS_BUSY = 7,
    NBK_STATUS_WRITING_DISC = 8,
    NBK_STATUS_BLOCK_TOO_LONG = 9, // a block longer than the block buffer
    NBK_STATUS_REFUSED = 10,       // an HTTP status line instead of blocks
};

struct NetworkBackupJob {
    std::string serverName; // dotted address or host name
    uint16_t webPort = 0;
    std::string localAddress; // the "Host:" value
    NetBackupQuery query;
    std::string path;
    bool copyToCD = false;
};

class NetworkBackupDownload {
  public:
    struct Hooks {
        std::function<void(int status, int value)> status;
        // A message for the playback program (sent only while one is known).
        std::function<void(uint32_t message, uint32_t wParam, uint64_t lParam)> player;
        // Progress commands (ProgressCommand).
        std::function<void(int command, int value)> progress;
        // Burns the finished file (the disc writer).
        std::function<void()> burn;
        // The lock shared with the player, or null.
        CFileMutex* fileMutex = nullptr;
    };

    NetworkBackupDownload(NetworkBackupJob job, Hooks hooks);
    ~NetworkBackupDownload(); // cancels and joins
    NetworkBackupDownload(const NetworkBackupDownload&) = delete;
    NetworkBackupDownload& operator=(const NetworkBackupDownload&) = delete;

    // Starts the thread and lets it begin; false when it could not be started.
    bool Start();
    // Ends the download: the thread stops at its next step, and a receive or
    // connect that waits is woken by shutting the socket down.
    void Cancel();
    // Waits up to ms for the thread to end, then joins it whatever it takes.
    void Stop(uint32_t ms);
    bool IsRunning() const;
    bool IsFinished() const { return m_finished.load(); }
    uint64_t Received() const { return m_received.load(); }
    // The player was told of every byte and of the end: it shows the file.
    bool PlayerHasWholeFile() const { return m_playerHasWholeFile.load(); }

  private:
    void Run();
    bool ReceiveExact(uint8_t* buffer, uint32_t size);
    bool AppendBlock(const uint8_t* data, uint32_t size, bool* cancelled);
    void Status(int status, int value = 0);
    void Progress(int command, int value = 0);
    void TellPlayerEnd(uint32_t code);
    void ReportPlayerError(uint32_t code);
    bool PlayerFollows() const;

    NetworkBackupJob m_job;
    Hooks m_hooks;
    platform::Event m_start{false, false};
    platform::Event m_cancel{true, false};
    CBlockingSocket m_socket;
    std::unique_ptr<platform::WorkerThread> m_thread;
    std::atomic<bool> m_finished{false};
    std::atomic<uint64_t> m_received{0};
    std::atomic<bool> m_playerHasWholeFile{false};
};
