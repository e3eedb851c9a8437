/*
 * Provides bounded socket helpers in which every wait goes through WaitReady. WaitReady polls in
 * slices of at most kPollSliceMs, so a raised stop flag is seen within one slice. Each public call
 * computes one deadline at its start, and that deadline bounds all of its retries. Sends and
 * receives pass MSG_DONTWAIT, so only poll or the sleep ever blocks. OpenListener and LocalPort
 * set up an IPv4 listener, SendAll, ReceiveSome and HoldOpen serve a connection, and PeerClosed
 * checks without waiting.
 */
#include "sim/SocketIo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// Returns the whole milliseconds left, clamped to 0 once the deadline passes. Callers can
// therefore treat 0 as expired, and 0.9 ms left already counts as 0.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// Waits for the events in slices; 1 ready, 0 time-out or stop, -1 error.
int WaitReady(int fd, short events, const std::atomic<bool>& stop, Clock::time_point deadline) {
    while (!stop.load()) {
        const int left = RemainingMs(deadline);
        if (left == 0)
            return 0;
        pollfd p{fd, events, 0};
        // Each poll lasts at most one slice. For example, with 120 ms left it waits 50, 50 and
        // then 20 ms, checking stop before each.
        const int r = ::poll(&p, 1, std::min(left, kPollSliceMs));
        if (r < 0) {
            // A signal restarts the slice rather than failing; the deadline still bounds the
            // retries.
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r > 0)
            return 1;
    }
    // A raised stop returns 0, the same as a time-out, so callers cannot tell the two apart.
    return 0;
}

} // namespace

int OpenListener(const std::string& address, uint16_t port, std::string* error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        *error = "not an IPv4 address: " + address;
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 32) != 0) {
        *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t LocalPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

bool SendAll(int fd, const uint8_t* data, size_t size, const std::atomic<bool>& stop, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    // The socket's buffer usually has room: the wait (and its extra system
    // call) comes only when a send finds none.
    bool wait = false;
    while (sent < size) {
        if (stop.load() || (wait && WaitReady(fd, POLLOUT, stop, deadline) != 1))
            return false;
        // With MSG_NOSIGNAL, a closed peer gives an EPIPE error instead of a SIGPIPE.
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            // EINTR retries at once, while a full buffer sets wait so the next pass polls for
            // POLLOUT first.
            wait = errno != EINTR;
            continue;
        }
        sent += static_cast<size_t>(n);
        // After a partial send the next pass waits. For example, if 6000 of 10000 bytes go out,
        // the last 4000 are sent once POLLOUT comes.
        wait = sent < size;
    }
    return true;
}

long ReceiveSome(int fd, uint8_t* data, size_t size, const std::atomic<bool>& stop, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // A peer's close makes the socket readable, so recv then returns 0, which is passed on as
        // "closed".
        if (WaitReady(fd, POLLIN, stop, deadline) != 1)
            return -1;
        const ssize_t n = ::recv(fd, data, size, MSG_DONTWAIT);
        if (n < 0) {
            // Readiness that yields no data loops back to wait against the same deadline.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return -1;
        }
        return static_cast<long>(n);
    }
}

void HoldOpen(int fd, const std::atomic<bool>& stop, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t scratch[512];
    // Reads and drops whatever arrives, so the peer's sends never stall on a full buffer.
    while (!stop.load() && RemainingMs(deadline) > 0) {
        const int ready = WaitReady(fd, POLLIN, stop, deadline);
        if (ready != 1)
            return;
        const ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return;
    }
}

bool PeerClosed(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A zero time-out makes this a check only: nothing pending means the peer is taken as open.
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLERR | POLLHUP))
        return true;
    uint8_t scratch[256];
    // Up to 256 pending bytes are consumed and dropped by this check.
    const ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool SleepUnlessStopped(const std::atomic<bool>& stop, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Sleeps in slices and returns true only after the whole time has passed.
    while (!stop.load()) {
        const int left = RemainingMs(deadline);
        if (left == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kPollSliceMs)));
    }
    return false;
}

} // namespace sim
