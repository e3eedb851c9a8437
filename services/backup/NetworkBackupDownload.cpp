#include "services/backup/NetworkBackupDownload.h"

#include "core/net/DeviceAddress.h"
#include "core/player/CFileMutex.h"
#include "core/player/PlayerProtocol.h"
#include "core/session/App_Struct.h"
#include "platform/FileWrite.h"
#include "platform/Trace.h"
#include "platform/WorkerThread.h"
#include "services/ProgressSender.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSendTimeoutSeconds = 10;
constexpr int kReceiveTimeoutSeconds = 10;
constexpr uint32_t kDefaultNoticeStep = PLAYER_DEFAULT_NOTICE_STEP_KB * 1024;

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

bool NetworkBackupDownload::ReceiveExact(uint8_t* buffer, uint32_t size) {
    uint32_t got = 0;
    while (got < size) {
        const int n =
            m_socket.Receive(reinterpret_cast<char*>(buffer) + got, int(size - got), kReceiveTimeoutSeconds);
        if (n <= 0)
            return false;
        got += uint32_t(n);
    }
    return true;
}

bool NetworkBackupDownload::AppendBlock(const uint8_t* data, uint32_t size, bool* cancelled) {
    *cancelled = false;
    CFileMutex* lock = m_hooks.fileMutex;
    if (lock && lock->IsOpen() && !lock->Lock(platform::INFINITE_WAIT, &m_cancel)) {
        // The wait for the player's lock ended by a cancel.
        *cancelled = m_cancel.IsSet();
        if (*cancelled)
            return false;
    }
    const int fd = ::open(m_job.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    bool ok = fd >= 0;
    if (ok) {
        ok = platform::WriteWhole(fd, data, size);
        ok = ::close(fd) == 0 && ok;
    }
    if (lock && lock->IsLocked())
        lock->Unlock();
    return ok;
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
        Status(NetBackupStatus::SendFailed);
        ReportPlayerError(PLAYER_ABORT_NETWORK_ERROR);
        return;
    }

    // The page created the file (exclusively); start it empty.
    const int fd = ::open(m_job.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0 || ::close(fd) != 0) {
        m_socket.Cleanup();
        Status(NetBackupStatus::FileFailed);
        ReportPlayerError(PLAYER_ABORT_FILE_ERROR);
        return;
    }

    uint64_t received = 0;
    uint64_t notified = 0;
    Progress(PROGRESS_SHOW);
    Progress(PROGRESS_TOTAL, 100);
    auto endWith = [&](NetBackupStatus status, uint32_t playerAbort) {
        m_socket.Cleanup();
        Status(status);
        if (playerAbort)
            ReportPlayerError(playerAbort);
        Progress(PROGRESS_HIDE);
    };
    auto cancelled = [&] {
        TellPlayerEnd(1);
        m_socket.Cleanup();
        Progress(PROGRESS_HIDE);
    };

    uint8_t buffer[NETBK_BLOCK_BUFFER_SIZE];
    bool first = true;
    for (;;) {
        if (m_cancel.IsSet())
            return cancelled();
        uint8_t header[NETBK_HEADER_SIZE];
        if (!ReceiveExact(header, NETBK_HEADER_SIZE)) {
            if (m_cancel.IsSet())
                return cancelled();
            return endWith(NetBackupStatus::ReceiveFailed, PLAYER_ABORT_NETWORK_ERROR);
        }
        if (m_cancel.IsSet())
            return cancelled();
        const NetBackupBlock kind = ClassifyBlock(std::span<const uint8_t, NETBK_HEADER_SIZE>(header), first);
        first = false;
        if (kind == NetBackupBlock::Refused)
            return endWith(NetBackupStatus::Refused, PLAYER_ABORT_NETWORK_ERROR);
        if (kind == NetBackupBlock::TooLong) {
            platform::DebugOutput("DownloadFileThread : a block longer than the block buffer\n");
            return endWith(NetBackupStatus::BlockTooLong, PLAYER_ABORT_NETWORK_ERROR);
        }
        if (kind == NetBackupBlock::Busy) {
            m_socket.Cleanup();
            Status(NetBackupStatus::Busy);
            TellPlayerEnd(1);
            Progress(PROGRESS_HIDE);
            return;
        }
        if (kind == NetBackupBlock::End)
            break;
        if (kind == NetBackupBlock::Skip)
            continue;

        const uint32_t length =
            ParseBlockHeader(std::span<const uint8_t, NETBK_HEADER_SIZE>(header)).dwLength;
        if (!ReceiveExact(buffer, length)) {
            if (m_cancel.IsSet())
                return cancelled();
            return endWith(NetBackupStatus::ReceiveFailed, PLAYER_ABORT_NETWORK_ERROR);
        }
        bool byCancel = false;
        if (!AppendBlock(buffer, length, &byCancel)) {
            if (byCancel)
                return cancelled();
            return endWith(NetBackupStatus::FileFailed, PLAYER_ABORT_FILE_ERROR);
        }
        received += length;
        m_received = received;
        const uint32_t step = g_lpApp ? g_lpApp->dw_PlayerNotifyStep.load() : 0;
        if (received > notified + (step ? step : kDefaultNoticeStep) && PlayerFollows() && m_hooks.player) {
            m_hooks.player(WM_POSTPLAYERNEWDATA, 0, received - notified);
            notified = received;
        }
        const uint8_t percent = BackupPercent(received, uint32_t(m_job.query.sizeMB));
        Status(NetBackupStatus::Progress, percent);
        Progress(PROGRESS_POSITION, percent);
    }

    // The end block.
    if (CFileMutex* lock = m_hooks.fileMutex;
        lock && lock->IsOpen() && lock->Lock(platform::INFINITE_WAIT, &m_cancel))
        lock->Unlock();
    m_socket.Cleanup();
    if (received == 0) {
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
