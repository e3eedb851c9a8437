/*
 * Connects to the player's Unix-domain socket, checks through the peer credentials that the other
 * end is the requested process of this user, then exchanges PlayerMessage records. Send encodes a
 * whole record and writes it under m_mutex. Receive collects incoming bytes in m_input and decodes
 * them one record at a time. m_mutex serialises every use of m_fd, so Shutdown or Close called
 * from another thread never lands in the middle of a send.
 */
#include "core/player/CPlayerChannel.h"

#include "core/net/PeerCredentials.h"
#include "core/player/RuntimeFolder.h"
#include "platform/Sync.h"
#include "platform/Trace.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr uint32_t kRetryMs = 50;

// Makes one connect attempt and returns -1 on any failure; the retry policy belongs to Connect.
int ConnectOnce(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CPlayerChannel::~CPlayerChannel() {
    Close();
}

bool CPlayerChannel::Connect(int64_t playerProcessId, uint32_t timeoutMs, platform::Event* stop) {
    Close();
    const std::string path = PlayerChannelPath(playerProcessId);
    if (path.empty())
        return false;
    // The deadline is fixed before the first attempt, so time spent in failed attempts counts
    // against timeoutMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int fd = ConnectOnce(path);
        if (fd >= 0) {
            PeerCredentials peer;
            // A connection that opens but fails this check is refused at once, with no retry.
            if (!GetPeerCredentials(fd, &peer) || !IsPeerAllowed(peer, ::getuid()) ||
                peer.pid != playerProcessId) {
                platform::DebugOutput("CPlayerChannel::Connect : peer of %s refused\n", path.c_str());
                ::close(fd);
                return false;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_fd = fd;
            m_pid = playerProcessId;
            // Bytes left over from an earlier connection must not be decoded as part of the new
            // stream.
            m_input.clear();
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (platform::SleepOrStop(stop, kRetryMs))
            return false;
    }
}

bool CPlayerChannel::IsConnected() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fd >= 0;
}

bool CPlayerChannel::Post(uint32_t message, uint32_t wParam, uint64_t lParam) {
    PlayerMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return Send(m);
}

bool CPlayerChannel::SendCopyData(uint32_t kind, const std::string& text) {
    PlayerMessage m;
    return MakeCopyDataMessage(kind, text, &m) && Send(m);
}

bool CPlayerChannel::Send(const PlayerMessage& message) {
    // Encoding happens before the lock is taken; the lock is then held for the whole record, so
    // records sent from two threads never interleave on the stream.
    const std::vector<uint8_t> bytes = EncodePlayerMessage(message);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0)
        return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE. After a short write, the loop sends the rest.
        ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

CPlayerChannel::ReceiveResult CPlayerChannel::Receive(PlayerMessage* message, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t consumed = 0;
        // Buffered bytes are decoded before waiting, because one recv can bring several records
        // and the later ones must be returned without another read.
        switch (DecodePlayerMessage(m_input, message, &consumed)) {
        case PlayerDecode::Ok:
            m_input.erase(m_input.begin(), m_input.begin() + long(consumed));
            return Received;
        // A malformed header leaves no way to find where the next record starts, so the channel is
        // dropped.
        case PlayerDecode::Bad:
            Close();
            return Closed;
        case PlayerDecode::NeedMore:
            break;
        }
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The descriptor is copied under the lock and polled without it, so Shutdown on
            // another thread can take the lock and wake this wait.
            fd = m_fd;
        }
        if (fd < 0)
            return Closed;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // The remaining time is recomputed on every pass and clamped at 0, so after the deadline
        // poll only checks for ready bytes. With timeoutMs 0 and nothing buffered or ready, the
        // result is TimedOut.
        int r = ::poll(&p, 1, int(std::max<int64_t>(0, left.count())));
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            return TimedOut;
        uint8_t buffer[2048];
        ssize_t n = r > 0 ? ::recv(fd, buffer, sizeof(buffer), 0) : -1;
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte read means the player closed its end or Shutdown was called; in both cases
        // the channel is closed.
        if (n <= 0) {
            Close();
            return Closed;
        }
        m_input.insert(m_input.end(), buffer, buffer + n);
    }
}

void CPlayerChannel::Shutdown() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Shutdown only shuts the socket down. The descriptor stays valid for a thread blocked in poll
    // or recv; that thread then sees end of stream and closes it.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

void CPlayerChannel::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
