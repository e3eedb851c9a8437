#include "services/backup/NetworkBackupDownload.h"

#include "core/net/DeviceAddress.h"
#include "core/player/CFileMutex.h"
#include "core/player/PlayerProtocol.h"
#include "core/session/App_Struct.h"
#include "platform/FileWrite.h"
#include "platform/Trace.h"
#include "platform/WorkerThread.h"
#include "services/ProgressSender.h"
#include "services/backup/BlockStreamReader.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSendTimeoutSeconds = 10;
constexpr int kReceiveTimeoutSeconds = 10;
constexpr uint32_t kDefaultNoticeStep = PLAYER_DEFAULT_NOTICE_STEP_KB * 1024;
// Blocks are gathered into writes of this size (each under the player's lock).
constexpr size_t kWriteBatch = 64 * 1024;
// The most one receive takes from the socket (blocks are cut out of it).
constexpr size_t kReceiveChunk = 256 * 1024;
// The percentage is told at most this often.
constexpr int kProgressIntervalMs = 100;
// After a cancel, what was received is still written if the player lets go
// of the file within this time.
constexpr uint32_t kCancelLockWaitMs = 1000;

} // namespace

NetworkBackupDownload::NetworkBackupDownload(NetworkBackupJob job, Hooks hooks)
    : m_job(std::move(job)), m_hooks(std::move(hooks)) {}

NetworkBackupDownload::~NetworkBackupDownload() {
    Cancel();
    Stop(200);
}

bool NetworkBackupDownload::Start() {
    if (m_thread)
        return false;
    m_thread = std::make_unique<platform::WorkerThread>("DownloadFileThread", [this] { Run(); });
    m_start.Set();
    return true;
}

void NetworkBackupDownload::Cancel() {
    m_cancel.Set();
    m_socket.Shutdown();
}

void NetworkBackupDownload::Stop(uint32_t ms) {
    if (m_thread)
        m_thread->Join(ms);
}

bool NetworkBackupDownload::IsRunning() const {
    return m_thread && m_thread->IsRunning();
}

void NetworkBackupDownload::Status(NetBackupStatus status, int value) {
    if (m_hooks.status)
        m_hooks.status(status, value);
}

void NetworkBackupDownload::Progress(int command, int value) {
    if (m_hooks.progress)
        m_hooks.progress(command, value);
}

bool NetworkBackupDownload::PlayerFollows() const {
    return g_lpApp && g_lpApp->h_PlayerWindow.load() != 0 && g_lpApp->f_PlayerAcknowledged.load() &&
           !g_lpApp->f_PlayerStopped.load();
}

void NetworkBackupDownload::TellPlayerEnd(uint32_t code) {
    if (PlayerFollows() && m_hooks.player)
        m_hooks.player(WM_POSTPLAYEREND, code, 0);
}

void NetworkBackupDownload::ReportPlayerError(uint32_t code) {
    if (g_lpApp && g_lpApp->h_PlayerWindow.load() != 0 && m_hooks.player)
        m_hooks.player(WM_POSTPLAYERABORT, 0, code);
}

bool NetworkBackupDownload::FlushPending(int fd, std::vector<uint8_t>& pending, bool* cancelled,
                                         uint32_t lockWaitMs) {
    *cancelled = false;
    if (pending.empty())
        return true;
    CFileMutex* lock = m_hooks.fileMutex;
    // A cancel ends a wait for the player's lock; what was received before a
    // cancel is still written when the lock comes within lockWaitMs.
    platform::Event* stop = lockWaitMs == platform::INFINITE_WAIT ? &m_cancel : nullptr;
    if (lock && lock->IsOpen() && !lock->Lock(lockWaitMs, stop)) {
        *cancelled = m_cancel.IsSet();
        if (*cancelled || lockWaitMs != platform::INFINITE_WAIT)
            return false;
    }
    const bool ok = platform::WriteWhole(fd, pending.data(), pending.size());
    if (!ok)
        m_writeError = errno;
    if (lock && lock->IsLocked())
        lock->Unlock();
    if (ok) {
        m_received = m_received.load() + pending.size();
        pending.clear();
    }
    return ok;
}

void NetworkBackupDownload::SettleUnsuccessfulFile(int fd) {
    struct stat held {};
    if ((fd >= 0 ? ::fstat(fd, &held) : ::stat(m_job.path.c_str(), &held)) != 0 || !S_ISREG(held.st_mode))
        return;
    if (fd >= 0)
        m_received = uint64_t(held.st_size); // also a block written in part before a write failed
    if (!m_job.createdFile || held.st_size != 0)
        return;
    // Only while the name still stands for the file this download was given.
    struct stat named {};
    if (::lstat(m_job.path.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino || named.st_size != 0)
        return;
    m_fileRemoved = ::unlink(m_job.path.c_str()) == 0;
}

void NetworkBackupDownload::Run() {
    platform::Waitable* events[] = {&m_start, &m_cancel};
    if (platform::WaitForMultiple(events, 2, platform::INFINITE_WAIT) != platform::WAIT_OBJECT_0 ||
        m_cancel.IsSet())
        return;

    // Connect and send the request.
    bool sent = false;
    try {
        m_socket.Create(SOCK_STREAM);
        if (!m_cancel.IsSet()) {
            m_socket.Connect(netaddr::Resolve(m_job.serverName, m_job.webPort));
            const std::string request = BuildNetworkBackupRequest(m_job.query, m_job.localAddress);
            sent = !request.empty() && m_socket.Write(request.data(), int(request.size()),
                                                      kSendTimeoutSeconds) == int(request.size());
        }
    } catch (const CBlockingSocketException&) {
        sent = false;
    }
    if (!sent) {
        m_socket.Cleanup();
        if (m_cancel.IsSet())
            return;
        SettleUnsuccessfulFile(-1);
        Status(NetBackupStatus::SendFailed);
        ReportPlayerError(PLAYER_ABORT_NETWORK_ERROR);
        return;
    }

    // The page created the file (exclusively); start it empty. It stays open
    // for the download: the blocks go into it in batches of kWriteBatch bytes,
    // each under the player's lock, and the player hears of bytes only once
    // they are in the file.
    const int fd = ::open(m_job.path.c_str(), O_WRONLY | O_TRUNC | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        m_socket.Cleanup();
        SettleUnsuccessfulFile(-1);
        Status(NetBackupStatus::FileFailed, 0);
        ReportPlayerError(PLAYER_ABORT_FILE_ERROR);
        return;
    }
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    std::vector<uint8_t> pending;
    pending.reserve(kWriteBatch + NETBK_BLOCK_BUFFER_SIZE);

    uint64_t received = 0;
    uint64_t notified = 0;
    Progress(PROGRESS_SHOW);
    Progress(PROGRESS_TOTAL, 100);
    // What the file holds is written before any ending is told.
    auto keepReceived = [&](uint32_t lockWaitMs) {
        bool byCancel = false;
        return FlushPending(fd, pending, &byCancel, lockWaitMs);
    };
    auto endWith = [&](NetBackupStatus status, uint32_t playerAbort) {
        // A write that failed is not tried again: part of it may be in the file.
        int value = 0;
        if (status == NetBackupStatus::FileFailed)
            value = m_writeError;
        else
            keepReceived(platform::INFINITE_WAIT);
        m_socket.Cleanup();
        SettleUnsuccessfulFile(fd);
        Status(status, value);
        if (playerAbort)
            ReportPlayerError(playerAbort);
        Progress(PROGRESS_HIDE);
    };
    auto cancelled = [&] {
        keepReceived(kCancelLockWaitMs);
        TellPlayerEnd(1);
        m_socket.Cleanup();
        Progress(PROGRESS_HIDE);
    };
    // The percentage is told when it changes, at most every kProgressIntervalMs.
    int toldPercent = -1;
    auto lastTold = std::chrono::steady_clock::now() - std::chrono::milliseconds(kProgressIntervalMs);
    auto tellPercent = [&](int percent, bool now) {
        if (percent == toldPercent)
            return;
        const auto t = std::chrono::steady_clock::now();
        if (!now && t - lastTold < std::chrono::milliseconds(kProgressIntervalMs))
            return;
        toldPercent = percent;
        lastTold = t;
        Status(NetBackupStatus::Progress, percent);
        Progress(PROGRESS_POSITION, percent);
    };
    // The player hears of what is in the file, a notice a step.
    auto tellPlayer = [&] {
        const uint64_t written = m_received.load();
        const uint32_t step = g_lpApp ? g_lpApp->dw_PlayerNotifyStep.load() : 0;
        if (written > notified + (step ? step : kDefaultNoticeStep) && PlayerFollows() && m_hooks.player) {
            m_hooks.player(WM_POSTPLAYERNEWDATA, 0, written - notified);
            notified = written;
        }
    };

    BlockStreamReader reader(m_socket, kReceiveChunk, NETBK_BLOCK_BUFFER_SIZE, kReceiveTimeoutSeconds);
    bool first = true;
    for (;;) {
        if (m_cancel.IsSet())
            return cancelled();
        const uint8_t* header = nullptr;
        if (!reader.Take(NETBK_HEADER_SIZE, &header)) {
            if (m_cancel.IsSet())
                return cancelled();
            return endWith(NetBackupStatus::ReceiveFailed, PLAYER_ABORT_NETWORK_ERROR);
        }
        if (m_cancel.IsSet())
            return cancelled();
        const std::span<const uint8_t, NETBK_HEADER_SIZE> headerBytes(header, NETBK_HEADER_SIZE);
        const NetBackupBlock kind = ClassifyBlock(headerBytes, first);
        first = false;
        if (kind == NetBackupBlock::Refused)
            return endWith(NetBackupStatus::Refused, PLAYER_ABORT_NETWORK_ERROR);
        if (kind == NetBackupBlock::TooLong) {
            platform::DebugOutput("DownloadFileThread : a block longer than the block buffer\n");
            return endWith(NetBackupStatus::BlockTooLong, PLAYER_ABORT_NETWORK_ERROR);
        }
        if (kind == NetBackupBlock::Busy) {
            keepReceived(platform::INFINITE_WAIT);
            m_socket.Cleanup();
            SettleUnsuccessfulFile(fd);
            Status(NetBackupStatus::Busy);
            TellPlayerEnd(1);
            Progress(PROGRESS_HIDE);
            return;
        }
        if (kind == NetBackupBlock::End)
            break;
        if (kind == NetBackupBlock::Skip)
            continue;

        const uint32_t length = ParseBlockHeader(headerBytes).dwLength;
        const uint8_t* data = nullptr;
        if (!reader.Take(length, &data)) {
            if (m_cancel.IsSet())
                return cancelled();
            return endWith(NetBackupStatus::ReceiveFailed, PLAYER_ABORT_NETWORK_ERROR);
        }
        pending.insert(pending.end(), data, data + length);
        received += length;
        if (pending.size() >= kWriteBatch) {
            bool byCancel = false;
            if (!FlushPending(fd, pending, &byCancel, platform::INFINITE_WAIT)) {
                if (byCancel)
                    return cancelled();
                return endWith(NetBackupStatus::FileFailed, PLAYER_ABORT_FILE_ERROR);
            }
            tellPlayer();
        }
        tellPercent(BackupPercent(received, uint32_t(m_job.query.sizeMB)), false);
    }

    // The end block: the rest goes into the file, then the player is told.
    bool byCancel = false;
    if (!pending.empty() && !FlushPending(fd, pending, &byCancel, platform::INFINITE_WAIT)) {
        if (byCancel)
            return cancelled();
        return endWith(NetBackupStatus::FileFailed, PLAYER_ABORT_FILE_ERROR);
    }
    if (CFileMutex* lock = m_hooks.fileMutex;
        lock && lock->IsOpen() && lock->Lock(platform::INFINITE_WAIT, &m_cancel))
        lock->Unlock();
    if (received > 0)
        tellPercent(BackupPercent(received, uint32_t(m_job.query.sizeMB)), true);
    m_socket.Cleanup();
    if (received == 0) {
        SettleUnsuccessfulFile(fd);
        Status(NetBackupStatus::NoData);
        TellPlayerEnd(1);
        m_finished = true;
        Progress(PROGRESS_HIDE);
        return;
    }
    // Whether the player follows is read once: a player that answers from now
    // on was told neither the rest nor the end.
    const bool follows = PlayerFollows() && m_hooks.player;
    if (follows) {
        if (received > notified)
            m_hooks.player(WM_POSTPLAYERNEWDATA, 0, received - notified);
        m_hooks.player(WM_POSTPLAYEREND, 0, 0);
    }
    m_playerHasWholeFile = follows;
    m_finished = true;
    Progress(PROGRESS_HIDE);
    if (m_job.copyToCD && m_hooks.burn) {
        Status(NetBackupStatus::WritingDisc);
        m_hooks.burn();
    }
    Status(NetBackupStatus::Finished);
}
