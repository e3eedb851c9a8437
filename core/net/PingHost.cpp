/*
 * Sends one ICMP echo request and waits up to one second for the matching reply. PingHost opens a
 * datagram ICMP socket, or a raw one when that fails, and resolves the host to its first IPv4
 * address. It builds the request from process-wide identifier and sequence counters and stores a
 * copy for LastEchoRequest. It then sends the request and polls, skipping unrelated messages until
 * a matching reply from the target arrives or the deadline passes. IcmpSocket's destructor closes
 * the socket on every return.
 */
#include "core/net/PingHost.h"

#include "core/media/MediaDecodeHelpers.h"
#include "platform/Trace.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_echoRequestLock;
// Holds the last request built by any thread; PingHost writes it and LastEchoRequest reads it,
// both under g_echoRequestLock.
BYTE g_byEchoRequest[kEchoRequestSize]; // under g_echoRequestLock
// fetch_add gives concurrent calls distinct values. The values are cut to 16 bits at use, so they
// repeat every 65536 requests.
std::atomic<uint32_t> g_dwEchoIdentifier{1};
std::atomic<uint32_t> g_dwEchoSequence{1};

constexpr int kReplyTimeoutMs = 1000;
constexpr size_t kReplyBufferSize = 321;
constexpr BYTE kIcmpEchoReply = 0;

struct IcmpSocket {
    int fd = -1;
    bool raw = false;
    ~IcmpSocket() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The raw flag is set only when the datagram kind fails; it changes how IsEchoReply parses what
// arrives.
bool OpenIcmpSocket(IcmpSocket& s) {
    s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd >= 0)
        return true;
    s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd >= 0) {
        s.raw = true;
        return true;
    }
    platform::DebugOutput("PingHost : no ICMP socket can be opened, error %d\n", errno);
    return false;
}

DWORD TickCount() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Reads low byte first, matching how BuildEchoRequest writes the identifier and sequence, so a
// reply's fields compare equal to the sent values.
WORD ReadU16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// True when datagram is the echo reply to our request. A raw socket hands
// over the IP header too and sees every ICMP message (our own request
// included); a datagram socket's kernel puts its own identifier in.
bool IsEchoReply(const BYTE* data, size_t length, const IcmpSocket& s, WORD identifier, WORD sequence) {
    size_t offset = 0;
    if (s.raw) {
        if (length < 20)
            return false;
        // The low nibble of the first IP byte is the header length in 32-bit words. Example: 0x45
        // gives 5 × 4 = 20 bytes to skip; below 20 is refused.
        offset = static_cast<size_t>(data[0] & 0x0F) * 4;
        if (offset < 20)
            return false;
    }
    if (length < offset + 8)
        return false;
    const BYTE* icmp = data + offset;
    // Type 0, code 0 is an echo reply. Our own type-8 request, seen on a raw socket, is dropped
    // here.
    if (icmp[0] != kIcmpEchoReply || icmp[1] != 0)
        return false;
    if (ReadU16(icmp + 6) != sequence)
        return false;
    // Only a raw socket checks the identifier, because a datagram socket's kernel puts its own
    // identifier into the request and reply.
    return !s.raw || ReadU16(icmp + 4) == identifier;
}

} // namespace

void BuildEchoRequest(BYTE* out, WORD identifier, WORD sequence, DWORD tick) {
    std::memset(out, 0, kEchoRequestSize);
    out[0] = 8;
    out[1] = 0;
    out[4] = static_cast<BYTE>(identifier);
    out[5] = static_cast<BYTE>(identifier >> 8);
    out[6] = static_cast<BYTE>(sequence);
    out[7] = static_cast<BYTE>(sequence >> 8);
    out[8] = 0;
    // The tick fills bytes 9 to 12 and the pattern fills bytes 13 to 44, the last of the 45.
    for (int i = 0; i < 4; ++i)
        out[9 + i] = static_cast<BYTE>(tick >> (8 * i));
    for (int i = 0; i < 32; ++i)
        out[13 + i] = static_cast<BYTE>(32 + i);
    // The checksum is taken while bytes 2 and 3 are still zero from the memset, then stored low
    // byte first.
    const WORD checksum = InternetChecksum(out, static_cast<WORD>(kEchoRequestSize));
    out[2] = static_cast<BYTE>(checksum);
    out[3] = static_cast<BYTE>(checksum >> 8);
}

void LastEchoRequest(BYTE* out) {
    std::lock_guard<std::mutex> lock(g_echoRequestLock);
    std::memcpy(out, g_byEchoRequest, kEchoRequestSize);
}

bool CanOpenIcmpSocket() {
    IcmpSocket s;
    return OpenIcmpSocket(s);
}

BOOL PingHost(const char* host) {
    if (host == nullptr || *host == '\0')
        return FALSE;
    IcmpSocket s;
    if (!OpenIcmpSocket(s))
        return FALSE;

    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        platform::DebugOutput("PingHost : the host name does not resolve\n");
        return FALSE;
    }
    sockaddr_in target{};
    // With AF_INET hints, ai_addr holds a sockaddr_in, so copying its size is exact. Only the
    // first result is used.
    std::memcpy(&target, found->ai_addr, sizeof(target));
    ::freeaddrinfo(found);
    // ICMP has no ports.
    target.sin_port = 0;

    const WORD identifier = static_cast<WORD>(g_dwEchoIdentifier.fetch_add(1));
    const WORD sequence = static_cast<WORD>(g_dwEchoSequence.fetch_add(1));
    BYTE request[kEchoRequestSize];
    BuildEchoRequest(request, identifier, sequence, TickCount());
    {
        std::lock_guard<std::mutex> lock(g_echoRequestLock);
        std::memcpy(g_byEchoRequest, request, kEchoRequestSize);
    }
    // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE. A short send also counts as failure.
    if (::sendto(s.fd, request, kEchoRequestSize, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&target),
                 sizeof(target)) != static_cast<ssize_t>(kEchoRequestSize)) {
        platform::DebugOutput("PingHost : send failed, error %d\n", errno);
        return FALSE;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
    BYTE reply[kReplyBufferSize];
    for (;;) {
        // The remaining time is recomputed from one fixed deadline on each pass, so skipped
        // messages never stretch the one-second bound.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return FALSE;
        pollfd p{s.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        // EINTR retries with the time left; a time-out (0) or any other error ends with FALSE.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return FALSE;
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t got =
            ::recvfrom(s.fd, reply, sizeof(reply), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return FALSE;
        }
        // A reply must come from the target address and match this request, so another thread's
        // reply is read and skipped.
        if (from.sin_addr.s_addr == target.sin_addr.s_addr &&
            IsEchoReply(reply, static_cast<size_t>(got), s, identifier, sequence))
            return TRUE;
    }
}
