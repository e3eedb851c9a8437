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
#include <vector>

class CFileMutex;
namespace platform {
class WorkerThread;
}

// The download's status (NBK_STATUS_SEND_FAILED ... _REFUSED); the number is
// the wParam of WM_POSTNBKSTATUS.
enum class NetBackupStatus : int {
    SendFailed = 1,
    FileFailed = 2, // value: errno of a failed write; 0 when the file could not be opened
    ReceiveFailed = 3,
    NoData = 4,
    Finished = 5,
    Progress = 6, // value: percent
    Busy = 7,
    WritingDisc = 8,
    BlockTooLong = 9, // a block longer than the block buffer
    Refused = 10,     // an HTTP status line instead of blocks
};

struct NetworkBackupJob {
    std::string serverName; // dotted address or host name
    uint16_t webPort = 0;
    std::string localAddress; // the "Host:" value
    NetBackupQuery query;
    std::string path;
    // The file was made empty for this download (the page creates it afresh):
    // a download that ends without success and leaves it empty removes it. A
    // file that was there before is never removed.
    bool createdFile = false;
    bool copyToCD = false;
};

class NetworkBackupDownload {
  public:
    struct Hooks {
        std::function<void(NetBackupStatus status, int value)> status;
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
    // The bytes the file holds so far (after a failure: what it holds at the end).
    uint64_t Received() const { return m_received.load(); }
    // The download ended without success and removed the empty file it had been given.
    bool FileRemoved() const { return m_fileRemoved.load(); }
    // The player was told of every byte and of the end: it shows the file.
    bool PlayerHasWholeFile() const { return m_playerHasWholeFile.load(); }

  private:
    void Run();
    // Writes the gathered blocks to the file under the player's lock (waited
    // for up to lockWaitMs; an endless wait ends at a cancel) and counts them
    // as received; false when the lock or the write failed.
    bool FlushPending(int fd, std::vector<uint8_t>& pending, bool* cancelled, uint32_t lockWaitMs);
    // After an end without success (fd: the open file, or -1): Received()
    // becomes what the file holds, and an empty file this download was given
    // to fill (createdFile) is removed, when the name still stands for it.
    void SettleUnsuccessfulFile(int fd);
    void Status(NetBackupStatus status, int value = 0);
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
    std::atomic<bool> m_fileRemoved{false};
    int m_writeError = 0; // errno of the last failed write (the thread's own)
};
