/*
 * Wraps an IPv4 socket descriptor whose calls wait with poll for a time-out in seconds, then run a
 * non-blocking system call. Failures mostly raise CBlockingSocketException through Fail; Receive,
 * timed-out datagram receives and declined accepts return -1 or FALSE instead. m_hSocket is
 * replaced and closed under m_handleLock. Shutdown, callable from another thread, sets m_fShutdown
 * and shuts the descriptor down so a waiting WaitFor returns kWoken. Name lookups run
 * asynchronously through getaddrinfo_a and check a per-thread stop event; lookups given up are
 * kept on a shared list until the resolver finishes them.
 */
#include "core/net/CBlockingSocket.h"

#include "platform/Paths.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* operation, int error) {
    throw CBlockingSocketException(operation, error);
}

// Milliseconds for poll: a negative time-out waits without limit.
int ToMilliseconds(int nSecs) {
    if (nSecs < 0)
        return -1;
    // A value of 5 gives 5000; anything above INT_MAX / 1000 is held at INT_MAX rather than
    // overflowing.
    return nSecs > INT_MAX / 1000 ? INT_MAX : nSecs * 1000;
}

bool IsLoopback(const in_addr& a) {
    return (ntohl(a.s_addr) >> 24) == 127;
}

} // namespace

CBlockingSocket::CBlockingSocket() : m_hSocket(INVALID_SOCKET), m_fConnected(FALSE) {}

CBlockingSocket::~CBlockingSocket() {
    Cleanup();
}

CBlockingSocket::WaitResult CBlockingSocket::WaitFor(short events, int nSecs) const {
    using Clock = std::chrono::steady_clock;
    const int total = ToMilliseconds(nSecs);
    // The deadline is fixed once, so a poll interrupted by a signal resumes with only the time
    // left. With no limit the deadline is never read.
    const auto deadline = Clock::now() + std::chrono::milliseconds(total < 0 ? 0 : total);
    for (;;) {
        // m_fShutdown is checked both before and after each poll, so a Shutdown racing the call is
        // seen either way.
        if (m_fShutdown.load())
            return kWoken;
        int wait = total;
        if (total >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left < 0 ? 0 : int(left);
        }
        pollfd p{m_hSocket, events, 0};
        int rc = ::poll(&p, 1, wait);
        if (m_fShutdown.load())
            return kWoken;
        if (rc > 0)
            return kReady;
        if (rc == 0)
            return kTimedOut;
        if (errno != EINTR)
            return kReady; // a failed wait counts as ready; the call that follows reports the error
    }
}

void CBlockingSocket::Create(int nType) {
    // Closing any earlier descriptor first means a second Create does not leak one. The new
    // descriptor is stored under the same lock that Shutdown takes.
    Cleanup();
    int fd = ::socket(AF_INET, nType | SOCK_CLOEXEC, 0);
    if (fd < 0)
        Fail("Create", errno);
    std::lock_guard<std::mutex> lock(m_handleLock);
    m_fShutdown = false;
    m_hSocket = fd;
    m_fConnected = FALSE;
}

void CBlockingSocket::Bind(const CSocketAddress& rsa) {
    if (!IsOpen())
        Fail("Bind", EBADF);
    // Every address call passes the size of sockaddr_in, so only IPv4 addresses are handled.
    if (::bind(m_hSocket, rsa, sizeof(sockaddr_in)) != 0)
        Fail("Bind", errno);
}

void CBlockingSocket::Listen() {
    if (!IsOpen())
        Fail("Listen", EBADF);
    if (::listen(m_hSocket, 5) != 0)
        Fail("Listen", errno);
    // A connection that goes away between the wait and accept must not block.
    int flags = ::fcntl(m_hSocket, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_hSocket, F_SETFL, flags | O_NONBLOCK);
}

BOOL CBlockingSocket::Accept(CBlockingSocket& rConnect, CSocketAddress& rsa, int nSecs) {
    if (!IsOpen())
        Fail("Accept", EBADF);
    // A time-out or a Shutdown gives FALSE before accept is tried.
    if (WaitFor(POLLIN, nSecs) != kReady)
        return FALSE;
    socklen_t len = sizeof(sockaddr_in);
    int fd = ::accept4(m_hSocket, rsa, &len, SOCK_CLOEXEC);
    if (fd < 0) {
        // A signal, an empty queue or a connection that vanished before accept counts as no
        // connection, not as an error.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED)
            return FALSE;
        Fail("Accept", errno);
    }
    // rConnect's old descriptor, if any, is closed before it takes the accepted one, marked as
    // connected.
    rConnect.Cleanup();
    std::lock_guard<std::mutex> lock(rConnect.m_handleLock);
    rConnect.m_fShutdown = false;
    rConnect.m_hSocket = fd;
    rConnect.m_fConnected = TRUE;
    return TRUE;
}

void CBlockingSocket::Connect(const CSocketAddress& rsa, int nSecs) {
    if (!IsOpen())
        Fail("Connect", EBADF);
    // The socket is made non-blocking so that connect honours nSecs. The saved flags are restored
    // before any error is raised.
    const int flags = ::fcntl(m_hSocket, F_GETFL);
    if (flags < 0 || ::fcntl(m_hSocket, F_SETFL, flags | O_NONBLOCK) != 0)
        Fail("Connect", errno);
    // error collects the outcome of every path, so the flags are restored in one place.
    int error = 0;
    if (::connect(m_hSocket, rsa, sizeof(sockaddr_in)) != 0) {
        // EINPROGRESS or EINTR means the connection goes on in the background; any other error is
        // final at once.
        if (errno != EINPROGRESS && errno != EINTR) {
            error = errno;
        } else {
            switch (WaitFor(POLLOUT, nSecs)) {
            case kTimedOut:
                error = ETIMEDOUT;
                break;
            case kWoken:
                error = ECANCELED;
                break;
            // Being writable after a non-blocking connect does not mean success. SO_ERROR holds
            // the connection's result, which is 0 when it succeeded.
            case kReady: {
                socklen_t len = sizeof error;
                if (::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                    error = errno;
                break;
            }
            }
        }
    }
    // A Shutdown arriving just as the connection completes still cancels it.
    if (error == 0 && m_fShutdown.load())
        error = ECANCELED;
    ::fcntl(m_hSocket, F_SETFL, flags);
    if (error != 0)
        Fail("Connect", error);
    m_fConnected = TRUE;
}

void CBlockingSocket::ReleaseHandle(bool reportError) {
    int rc = 0, error = 0;
    {
        std::lock_guard<std::mutex> lock(m_handleLock);
        if (m_hSocket == INVALID_SOCKET)
            return;
        // On Linux the descriptor is released even when close reports an
        // error, so the handle is never kept (closing it again could close a
        // descriptor that another thread has opened since).
        rc = ::close(m_hSocket);
        error = errno;
        m_hSocket = INVALID_SOCKET;
    }
    // The error is raised only after the lock is released, and an EINTR result is not treated as a
    // failure.
    if (reportError && rc != 0 && error != EINTR)
        Fail("Close", error);
}

void CBlockingSocket::Close() {
    if (!IsOpen())
        return;
    // Unlike Cleanup, Close reports a failing close as an exception.
    m_fConnected = FALSE;
    ReleaseHandle(true);
}

void CBlockingSocket::Cleanup() noexcept {
    // Called from the destructor, Create and Accept, so errors are dropped rather than thrown.
    try {
        ReleaseHandle(false);
    } catch (...) {
    }
}

void CBlockingSocket::Shutdown() noexcept {
    // The flag is set first, so a waiter woken by the shutdown finds it set and returns kWoken.
    m_fShutdown = true;
    std::lock_guard<std::mutex> lock(m_handleLock);
    if (m_hSocket != INVALID_SOCKET)
        ::shutdown(m_hSocket,
                   SHUT_RDWR); // wakes poll on connected, connecting, listening and datagram sockets
}

int CBlockingSocket::Send(const char* pch, int nSize, int nSecs) {
    if (!IsOpen())
        Fail("Send", EBADF);
    // A zero or negative size sends nothing and returns 0 without waiting.
    if (nSize <= 0)
        return 0;
    switch (WaitFor(POLLOUT, nSecs)) {
    case kTimedOut:
        Fail("Send timeout", 0);
    case kWoken:
        Fail("Send", ECANCELED);
    case kReady:
        break;
    }
    // Makes one send without blocking, which may move fewer bytes than asked, or 0 when the buffer
    // filled again after the wait. MSG_NOSIGNAL turns a broken pipe into an error instead of a
    // signal.
    ssize_t n = ::send(m_hSocket, pch, size_t(nSize), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        Fail("Send", errno);
    }
    return int(n);
}

int CBlockingSocket::Write(const char* pch, int nSize, int nSecs) {
    int total = 0;
    // Repeats Send until all bytes have gone out. Each Send has its own nSecs wait, so the total
    // time can exceed nSecs. Returns nSize, or 0 for a negative size.
    while (total < nSize)
        total += Send(pch + total, nSize - total, nSecs);
    return nSize < 0 ? 0 : nSize;
}

// Same as Write, except a closed socket raises EBADF first, even for a zero size.
int CBlockingSocket::SendAll(const char* pch, int nSize, int nSecs) {
    if (!IsOpen())
        Fail("Send", EBADF);
    return Write(pch, nSize, nSecs);
}

int CBlockingSocket::Receive(char* pch, int nSize, int nSecs) {
    if (!IsOpen() || !pch || nSize <= 0 || m_fShutdown.load())
        return -1;
    // Bytes already waiting are taken at once; the wait (and its extra system
    // call) comes only when there are none.
    ssize_t n = ::recv(m_hSocket, pch, size_t(nSize), MSG_DONTWAIT);
    if (n > 0)
        return m_fShutdown.load() ? -1 : int(n);
    // n == 0 means the peer closed the connection in order. Receive reports that, hard errors, a
    // time-out and a Shutdown all as -1, and never throws.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        return -1;
    if (WaitFor(POLLIN, nSecs) != kReady)
        return -1;
    n = ::recv(m_hSocket, pch, size_t(nSize), MSG_DONTWAIT);
    if (n <= 0 || m_fShutdown.load())
        return -1;
    return int(n);
}

int CBlockingSocket::ReceiveDatagram(char* pch, int nSize, CSocketAddress& rsa, int nSecs) {
    if (!IsOpen() || !pch || nSize < 0)
        Fail("ReceiveDatagram", EBADF);
    // A time-out gives -1, but unlike in Receive, a Shutdown raises ECANCELED.
    switch (WaitFor(POLLIN, nSecs)) {
    case kTimedOut:
        return -1;
    case kWoken:
        Fail("ReceiveDatagram", ECANCELED);
    case kReady:
        break;
    }
    socklen_t len = sizeof(sockaddr_in);
    // rsa receives the sender's address.
    ssize_t n = ::recvfrom(m_hSocket, pch, size_t(nSize), MSG_DONTWAIT, rsa, &len);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return -1;
        Fail("ReceiveDatagram", errno);
    }
    return int(n);
}

int CBlockingSocket::SendDatagram(const char* pch, int nSize, const CSocketAddress& rsa, int nSecs) {
    if (!IsOpen() || nSize < 0)
        Fail("SendDatagram", EBADF);
    switch (WaitFor(POLLOUT, nSecs)) {
    case kTimedOut:
        Fail("Send timeout", 0);
    case kWoken:
        Fail("SendDatagram", ECANCELED);
    case kReady:
        break;
    }
    // Unlike Send, the datagram goes out in one sendto without MSG_DONTWAIT after the wait.
    ssize_t n = ::sendto(m_hSocket, pch, size_t(nSize), MSG_NOSIGNAL, rsa, sizeof(sockaddr_in));
    if (n < 0)
        Fail("SendDatagram", errno);
    return int(n);
}

int CBlockingSocket::Sendto(const char* pch, int nSize, int /*nSecs*/) {
    if (!IsOpen() || nSize < 0 || m_fShutdown.load())
        Fail("Sendto", EBADF);
    // Sends to the stored m_sockAddr without waiting; nSecs is not used.
    ssize_t n = ::sendto(m_hSocket, pch, size_t(nSize), MSG_NOSIGNAL, m_sockAddr, sizeof(sockaddr_in));
    if (n < 0)
        Fail("Sendto", errno);
    return int(n);
}

int CBlockingSocket::SetSockOpt() {
    int on = 1;
    // Enables SO_BROADCAST so that datagrams may be sent to broadcast addresses.
    if (!IsOpen() || ::setsockopt(m_hSocket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        Fail("SetSockOpt", IsOpen() ? errno : EBADF);
    return 0;
}

// Fills rsa with the connected peer's address; raises EBADF when the socket is closed.
void CBlockingSocket::GetPeerName(CSocketAddress& rsa) {
    socklen_t len = sizeof(sockaddr_in);
    if (!IsOpen() || ::getpeername(m_hSocket, rsa, &len) != 0)
        Fail("GetPeerName", IsOpen() ? errno : EBADF);
}

void CBlockingSocket::GetSockName(CSocketAddress& rsa) {
    socklen_t len = sizeof(sockaddr_in);
    if (!IsOpen() || ::getsockname(m_hSocket, rsa, &len) != 0)
        Fail("GetSockName", IsOpen() ? errno : EBADF);
}

#if defined(__SANITIZE_THREAD__)
// Set to 1 when built with ThreadSanitizer, detected through GCC's macro or Clang's feature test.
#define QUENNET_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUENNET_UNDER_TSAN 1
#endif
#endif
#ifndef QUENNET_UNDER_TSAN
#define QUENNET_UNDER_TSAN 0
#endif

namespace {
// Each thread has its own stop event, set by SetResolveStopEvent and read only by GetHostByName on
// that same thread. The pointer is not owned.
thread_local const platform::Event* t_resolveStop = nullptr;

// One name lookup handed to the resolver's threads. It stays allocated until
// the lookup has ended, also when its asker gave up on it.
struct PendingLookup {
    std::string name;
    addrinfo hints{};
    gaicb request{};
};

void Free(PendingLookup* lookup) {
    if (lookup->request.ar_result)
        ::freeaddrinfo(lookup->request.ar_result);
    delete lookup;
}

// Lookups given up while the resolver still worked on them: freed by a later
// call once they have ended.
std::mutex g_abandonedLock;
// Guarded by g_abandonedLock. Each entry was still in progress when the thread that asked for it
// gave up.
std::vector<PendingLookup*> g_abandoned;

void SweepAbandoned() {
    std::lock_guard<std::mutex> lock(g_abandonedLock);
    std::erase_if(g_abandoned, [](PendingLookup* l) {
        // Lookups still running stay on the list; finished ones are freed together with their
        // results.
        if (::gai_error(&l->request) == EAI_INPROGRESS)
            return false;
        Free(l);
        return true;
    });
}

void ReleaseWhenDone(PendingLookup* lookup) {
    // A lookup still running is cancelled. When the resolver cannot cancel it, the resolver still
    // uses its gaicb, so the lookup waits on the abandoned list instead of being freed now.
    if (::gai_error(&lookup->request) == EAI_INPROGRESS && ::gai_cancel(&lookup->request) == EAI_NOTCANCELED) {
        std::lock_guard<std::mutex> lock(g_abandonedLock);
        g_abandoned.push_back(lookup);
        return;
    }
    Free(lookup);
}
} // namespace

void CBlockingSocket::SetResolveStopEvent(const platform::Event* stop) {
    t_resolveStop = stop;
}

// Raises EINVAL for an empty name, EINTR when this thread's stop event is set before or during the
// lookup, and error 0 when nothing is found.
CSocketAddress CBlockingSocket::GetHostByName(const char* pchName, WORD wPort) {
    if (!pchName || !*pchName)
        Fail("GetHostByName", EINVAL);
    // Each lookup first frees any abandoned lookups that have finished since.
    SweepAbandoned();
    if (t_resolveStop && t_resolveStop->IsSet())
        Fail("GetHostByName", EINTR); // a thread told to stop starts no lookup
#if QUENNET_UNDER_TSAN
    // ThreadSanitizer cannot follow the resolver's own threads (they are
    // started inside the C library, unseen by it): a plain lookup there.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* plain = nullptr;
    if (::getaddrinfo(pchName, nullptr, &hints, &plain) != 0 || !plain)
        Fail("GetHostByName", 0);
    CSocketAddress resolved;
    resolved.sin_addr = reinterpret_cast<const sockaddr_in*>(plain->ai_addr)->sin_addr;
    resolved.sin_port = htons(wPort);
    ::freeaddrinfo(plain);
    return resolved;
#endif
    // Allocated on the heap because the resolver keeps pointers to name, hints and request for as
    // long as the lookup runs, even after this call gives up on it.
    auto* lookup = new PendingLookup;
    lookup->name = pchName;
    lookup->hints.ai_family = AF_INET;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->request.ar_name = lookup->name.c_str();
    lookup->request.ar_request = &lookup->hints;
    gaicb* batch[1] = {&lookup->request};
    // GAI_NOWAIT starts the lookup and returns at once. If it fails to start, the lookup is
    // deleted and an error is raised.
    if (::getaddrinfo_a(GAI_NOWAIT, batch, 1, nullptr) != 0) {
        delete lookup;
        Fail("GetHostByName", 0);
    }
    // Wait in short steps, looking at the stop event between them.
    const gaicb* list[1] = {&lookup->request};
    while (::gai_error(&lookup->request) == EAI_INPROGRESS) {
        if (t_resolveStop && t_resolveStop->IsSet()) {
            ReleaseWhenDone(lookup);
            Fail("GetHostByName", EINTR);
        }
        // Each gai_suspend waits at most 50 ms, so a stop event is noticed within about that time.
        const timespec step{0, 50 * 1000 * 1000};
        ::gai_suspend(list, 1, &step);
    }
    const addrinfo* found = lookup->request.ar_result;
    if (::gai_error(&lookup->request) != 0 || !found) {
        ReleaseWhenDone(lookup);
        Fail("GetHostByName", 0);
    }
    CSocketAddress sa;
    // Only the first IPv4 address found is used; wPort is stored in network order.
    sa.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    sa.sin_port = htons(wPort);
    ReleaseWhenDone(lookup);
    return sa;
}

std::string CBlockingSocket::GetHostByAddr(const CSocketAddress& rsa) {
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address with no name an error rather than returning its numeric form.
    if (::getnameinfo(rsa, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
        Fail("GetHostByAddr", 0);
    return host;
}

// The first address of this computer's host name that is not a loopback
// address (Debian maps the host name to 127.0.1.1, which no device can reach);
// when the name gives none, the first address of an up interface, else
// "127.0.0.1".
std::string CBlockingSocket::GetLocalIPAddress() {
    char name[200] = {};
    if (::gethostname(name, sizeof name - 1) == 0 && name[0]) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (::getaddrinfo(name, nullptr, &hints, &list) == 0) {
            std::string found;
            // The loop ends at the first non-loopback entry.
            for (addrinfo* a = list; a && found.empty(); a = a->ai_next) {
                const in_addr addr = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
                if (IsLoopback(addr))
                    continue;
                const DWORD ip = ntohl(addr.s_addr);
                char text[16];
                // Formats the host-order address, so 0xC0A80105 gives 192.168.1.5.
                std::snprintf(text, sizeof text, "%d.%d.%d.%d", int(ip >> 24), int((ip >> 16) & 0xFF),
                              int((ip >> 8) & 0xFF), int(ip & 0xFF));
                found = text;
            }
            ::freeaddrinfo(list);
            if (!found.empty())
                return found;
        }
    }
    return platform::GetLocalIPv4Address();
}

BOOL CBlockingSocket::GetLocalIPAddress(char* lpszBuffer, size_t nSize) {
    if (!lpszBuffer || nSize == 0)
        return FALSE;
    const std::string text = GetLocalIPAddress();
    if (text.size() >= nSize) {
        lpszBuffer[0] = '\0';
        return FALSE;
    }
    std::memcpy(lpszBuffer, text.c_str(), text.size() + 1);
    return TRUE;
}
