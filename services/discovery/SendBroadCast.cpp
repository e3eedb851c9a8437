/*
 * Sends one packet to the configured broadcast address and device port, and waits on a separate
 * answer socket for a well-formed 76-byte reply. Each send creates, binds, uses and closes one
 * shared socket under a lock. A wait polls the caller's socket, opened by OpenAnswerSocket, in
 * short slices until an accepted answer, the deadline or a stop request.
 */
#include "services/discovery/SendBroadCast.h"

#include "services/discovery/DiscoverySettings.h"

#include "core/session/SessionGlobals.h"
#include "platform/MessageBox.h"

#include <chrono>
#include <mutex>
#include <poll.h>

namespace {

// Longest single poll, so stopped is checked at least this often; e.g. a 250 ms wait polls for
// 100, 100 and then 50 ms before TimedOut.
constexpr int kSliceMs = 100;

std::mutex& BroadcastLock() {
    static std::mutex lock;
    return lock;
}

CBlockingSocket& BroadcastSocket() {
    static CBlockingSocket g_BroadcastSocket;
    return g_BroadcastSocket;
}

} // namespace

BOOL SendBroadCast(const SEARCH_PACKET& packet) {
    const DiscoverySettings s = GetDiscoverySettings();
    // An empty localAddress in the settings falls back to the address held in the session globals.
    const std::string local = s.localAddress.empty() ? g_strLocalIPAddress.Get() : s.localAddress;
    const auto bytes = SerializeSearchPacket(packet);
    // The socket is one object for the process, so sends from two threads are serialised here.
    std::lock_guard<std::mutex> lock(BroadcastLock());
    CBlockingSocket& socket = BroadcastSocket();
    try {
        socket.Create(SOCK_DGRAM);
        socket.SetSockOpt();
        socket.Bind(CSocketAddress(local.c_str(), s.sendPort));
        socket.m_sockAddr = CSocketAddress(s.broadcastAddress.c_str(), s.devicePort);
        socket.Sendto(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 0);
        socket.Close();
    } catch (const CBlockingSocketException&) {
        // Any step that throws ends here: the socket is cleaned up and a message shown, and the
        // next send starts again from Create.
        socket.Cleanup();
        platform::ShowMessageText("SendBroadCast is wrong");
        return FALSE;
    }
    return TRUE;
}

BOOL OpenAnswerSocket(CBlockingSocket& socket, bool& created) {
    // created reports whether Create succeeded, so a caller can still close the socket when Bind
    // then fails.
    created = false;
    try {
        socket.Create(SOCK_DGRAM);
    } catch (const CBlockingSocketException&) {
        return FALSE;
    }
    created = true;
    try {
        // Binds on every local interface at the configured answer port.
        socket.Bind(CSocketAddress("0.0.0.0", GetDiscoverySettings().answerPort));
    } catch (const CBlockingSocketException&) {
        return FALSE;
    }
    return TRUE;
}

AnswerWait WaitForAnswer(CBlockingSocket& socket, DWORD ms, SEARCH_PACKET& answer,
                         const std::function<bool(const SEARCH_PACKET&)>& accept,
                         const std::function<bool()>& stopped) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        // Stop is checked before the deadline on each pass, so a stop request wins even once the
        // time has run out.
        if (stopped && stopped())
            return AnswerWait::Stopped;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return AnswerWait::TimedOut;
        pollfd p{socket.m_hSocket, POLLIN, 0};
        // Waits for the smaller of the time left and one slice.
        const int ready = ::poll(&p, 1, int(std::min<long long>(left, kSliceMs)));
        if (ready < 0)
            return AnswerWait::Failed;
        if (ready == 0)
            continue;
        // A buffer larger than the packet, so that a longer datagram shows
        // its length and is dropped instead of being read as a short one.
        BYTE buffer[SEARCH_PACKET_SIZE * 2] = {};
        CSocketAddress from;
        int n = -1;
        try {
            n = socket.ReceiveDatagram(reinterpret_cast<char*>(buffer), int(sizeof buffer), from, 0);
        } catch (const CBlockingSocketException&) {
            return AnswerWait::ReceiveFailed;
        }
        // A failed read is skipped rather than ending the wait.
        if (n < 0)
            continue;
        const auto packet = ParseSearchPacket(std::span<const BYTE>(buffer, size_t(n)));
        // Wrong-sized datagrams and those accept rejects are dropped and the wait goes on until
        // the deadline; with no accept, any 76-byte datagram is taken.
        if (packet && (!accept || accept(*packet))) {
            answer = *packet;
            return AnswerWait::Answer;
        }
    }
}
