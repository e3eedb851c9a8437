/*
 * Tests CBlockingSocket against real loopback sockets opened with plain POSIX calls, so each
 * behaviour is seen from the other end of a genuine connection. LoopbackListener binds a
 * kernel-chosen port on 127.0.0.1. ConnectedPair builds on it to give a connected client plus the
 * raw accepted descriptor, which tests drive from helper threads to send in pieces, stall, reset
 * or read slowly. Failures are observed through ExceptionName, which turns a thrown
 * CBlockingSocketException into its message text. Time-outs are checked on a steady clock for both
 * a lower and an upper bound, and resolver and address helpers are tested at the end.
 */
#include "core/net/CBlockingSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cerrno>
#include <netinet/tcp.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs f and returns the message of any CBlockingSocketException it throws, or "(no exception)" if
// it returns normally. Exceptions of any other type pass on to the test.
std::string ExceptionName(const std::function<void()>& f) {
    try {
        f();
    } catch (const CBlockingSocketException& e) {
        return e.m_strMessage;
    }
    return "(no exception)";
}

// A listening loopback socket on an ephemeral port, driven by plain calls.
class LoopbackListener {
  public:
    // Binding port 0 lets the kernel pick a free port, which getsockname then reports. backlog
    // sets the accept queue length, and one test passes 0 to fill it quickly.
    explicit LoopbackListener(int backlog = 4) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(m_fd, backlog), 0);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~LoopbackListener() { ::close(m_fd); }
    WORD Port() const { return m_port; }
    CSocketAddress Address() const { return CSocketAddress("127.0.0.1", m_port); }
    // Blocks until a connection is pending and returns its descriptor, which the caller then owns
    // and must close.
    int AcceptOne() { return ::accept(m_fd, nullptr, nullptr); }

  private:
    int m_fd = -1;
    WORD m_port = 0;
};

// A client connected to a fresh listener, with the peer's end at hand.
struct ConnectedPair {
    LoopbackListener listener;
    CBlockingSocket client;
    int peer = -1;
    // Connect finishes once the kernel has queued the connection in the listener's backlog, so
    // accepting afterwards on the same thread does not deadlock.
    ConnectedPair() {
        client.Create(SOCK_STREAM);
        client.Connect(listener.Address(), 5);
        peer = listener.AcceptOne();
    }
    // Only the peer descriptor is closed here, since client and listener clean up in their own
    // destructors. A test that closes peer itself sets it to -1 first.
    ~ConnectedPair() {
        if (peer >= 0)
            ::close(peer);
    }
};

} // namespace

TEST(BlockingSocket, WithoutHandleReceiveFailsAtOnceAndCloseDoesNothing) {
    CBlockingSocket s;
    char buf[8];
    auto start = Clock::now();
    // With no handle, Receive returns -1 at once instead of waiting out its 10-second time-out,
    // and Close is harmless both before Create and after an earlier Close.
    EXPECT_EQ(s.Receive(buf, sizeof buf, 10), -1);
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_NO_THROW(s.Close());
    s.Create(SOCK_STREAM);
    EXPECT_TRUE(s.IsOpen());
    EXPECT_NO_THROW(s.Close());
    EXPECT_NO_THROW(s.Close());
    EXPECT_FALSE(s.IsOpen());
    // After Close, Send throws rather than returning a value.
    EXPECT_EQ(ExceptionName([&] { s.Send("x", 1, 1); }), "Send");
}

TEST(BlockingSocket, ReceivesAPeerThatSendsInPiecesThenClosesMidRead) {
    ConnectedPair p;
    ASSERT_GE(p.peer, 0);
    EXPECT_TRUE(p.client.m_fConnected);
    std::thread peer([fd = p.peer] {
        // Pieces arrive 30 ms apart and the 7-byte buffer is smaller than some of them, so Receive
        // must hand back chunks as they come. The header promises 5 body bytes but only 2 arrive
        // before the write side shuts, so the loop ends on -1 and later receives keep returning
        // -1.
        const char* pieces[] = {"HTTP/1.1 ", "200 OK\r\n", "Content-Length: 5\r\n\r\n", "ab"};
        for (const char* piece : pieces) {
            ::send(fd, piece, std::strlen(piece), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        ::shutdown(fd, SHUT_WR); // closes with the body cut short
    });
    std::string got;
    char buf[7];
    int n;
    while ((n = p.client.Receive(buf, sizeof buf, 5)) > 0) {
        ASSERT_LE(n, int(sizeof buf));
        got.append(buf, size_t(n));
    }
    peer.join();
    EXPECT_EQ(n, -1);
    EXPECT_EQ(got, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab");
    EXPECT_EQ(p.client.Receive(buf, sizeof buf, 1), -1);
}

TEST(BlockingSocket, AStalledPeerEndsTheReceiveAfterTheTimeOut) {
    ConnectedPair p;
    char buf[16];
    auto start = Clock::now();
    // Nothing is ever sent, so the 1-second Receive must wait at least about that long and then
    // return -1 rather than throw.
    EXPECT_EQ(p.client.Receive(buf, sizeof buf, 1), -1);
    const double waited = SecondsSince(start);
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 10.0);
}

TEST(BlockingSocket, SendAllDeliversEverythingToAPeerThatReadsInPieces) {
    ConnectedPair p;
    std::string data(3000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char('a' + i % 26);
    std::string got;
    // The peer reads in 257-byte pieces on its own thread, so SendAll must keep sending until all
    // 3000 bytes are out. The peer may also pick up some of Write's extra 10 bytes, so only the
    // first 3000 received bytes are compared.
    std::thread peer([&] {
        char buf[257];
        while (got.size() < data.size()) {
            ssize_t n = ::recv(p.peer, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            got.append(buf, size_t(n));
        }
    });
    EXPECT_EQ(p.client.SendAll(data.data(), int(data.size()), 5), 3000);
    EXPECT_EQ(p.client.Write(data.data(), 10, 5), 10);
    peer.join();
    EXPECT_EQ(got.substr(0, 3000), data);
}

TEST(BlockingSocket, APeerThatStopsReadingMakesSendTimeOut) {
    ConnectedPair p;
    // Shrinking both kernel buffers lets the 8 MiB send fill the queues quickly. With nobody
    // reading, SendAll and Write each throw "Send timeout" from their 1-second time-out, well
    // inside 20 seconds.
    int small = 4096;
    ::setsockopt(p.client.m_hSocket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(p.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    std::string big(8 << 20, 'x');
    auto start = Clock::now();
    EXPECT_EQ(ExceptionName([&] { p.client.SendAll(big.data(), int(big.size()), 1); }), "Send timeout");
    EXPECT_LT(SecondsSince(start), 20.0);
    EXPECT_EQ(ExceptionName([&] { p.client.Write(big.data(), int(big.size()), 1); }), "Send timeout");
}

TEST(BlockingSocket, AResetPeerFailsTheSendWithoutSigpipe) {
    // The default action of SIGPIPE ends the process: the test only survives
    // when sends never raise it.
    struct sigaction old {
    }, dfl{};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, &old);
    ConnectedPair p;
    // Linger switched on with a zero time makes the close below abort the connection.
    linger lg{1, 0};
    ::setsockopt(p.peer, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    ::close(p.peer); // sends RST
    p.peer = -1;
    // Gives the reset time to reach the client before it reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char buf[4];
    // The reset shows on Receive as -1, not as an exception.
    EXPECT_EQ(p.client.Receive(buf, sizeof buf, 1), -1);
    std::string chunk(1024, 'y');
    std::string name;
    for (int i = 0; i < 50 && name.empty(); ++i)
        name = ExceptionName([&] { p.client.SendAll(chunk.data(), int(chunk.size()), 1); });
    EXPECT_EQ(name, "Send");
    ::sigaction(SIGPIPE, &old, nullptr);
}

TEST(BlockingSocket, ShutdownFromAnotherThreadWakesABlockedReceive) {
    ConnectedPair p;
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Shutdown from another thread must end a Receive that would otherwise wait 60 seconds.
        // Afterwards Send throws and Close succeeds, and Create plus Connect work again on the
        // same object.
        p.client.Shutdown();
    });
    char buf[16];
    auto start = Clock::now();
    EXPECT_EQ(p.client.Receive(buf, sizeof buf, 60), -1);
    EXPECT_LT(SecondsSince(start), 30.0);
    waker.join();
    EXPECT_EQ(ExceptionName([&] { p.client.SendAll("x", 1, 60); }), "Send");
    EXPECT_NO_THROW(p.client.Close());
    // A new handle starts afresh.
    p.client.Create(SOCK_STREAM);
    EXPECT_NO_THROW(p.client.Connect(p.listener.Address(), 5));
}

TEST(BlockingSocket, ConnectFailuresThrowConnect) {
    int port;
    {
        // The listener closes at the end of its block, so nothing answers on that port. Connect
        // then throws and m_fConnected stays false, and a socket never created throws "Connect"
        // too.
        LoopbackListener gone;
        port = gone.Port();
    }
    CBlockingSocket s;
    s.Create(SOCK_STREAM);
    EXPECT_EQ(ExceptionName([&] { s.Connect(CSocketAddress("127.0.0.1", WORD(port)), 5); }), "Connect");
    EXPECT_FALSE(s.m_fConnected);
    CBlockingSocket none;
    EXPECT_EQ(ExceptionName([&] { none.Connect(CSocketAddress("127.0.0.1", WORD(port)), 5); }), "Connect");
}

TEST(BlockingSocket, ConnectToAListenerThatNeverAnswersIsBoundedAndCanBeWoken) {
    // A full accept queue makes the kernel drop further connection requests,
    // so connect waits for an answer that never comes.
    LoopbackListener listener(0);
    CBlockingSocket filler[4];
    std::string result;
    int hung = -1;
    // Up to four clients connect with a 1-second time-out. The first whose Connect throws shows
    // the queue is full, and its wait must have lasted about the time-out. If all four got in,
    // there is no hung connect to test and the test is skipped.
    for (int i = 0; i < 4 && hung < 0; ++i) {
        filler[i].Create(SOCK_STREAM);
        auto start = Clock::now();
        result = ExceptionName([&] { filler[i].Connect(listener.Address(), 1); });
        if (result == "Connect") {
            EXPECT_GE(SecondsSince(start), 0.9);
            EXPECT_LT(SecondsSince(start), 10.0);
            hung = i;
        }
    }
    if (hung < 0)
        GTEST_SKIP() << "the kernel accepted every connection";
    CBlockingSocket s;
    s.Create(SOCK_STREAM);
    // With the queue still full, a new socket's 60-second Connect must be ended by Shutdown from
    // the waker thread, throwing "Connect" well before 30 seconds.
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        s.Shutdown();
    });
    auto start = Clock::now();
    EXPECT_EQ(ExceptionName([&] { s.Connect(listener.Address(), 60); }), "Connect");
    EXPECT_LT(SecondsSince(start), 30.0);
    waker.join();
}

TEST(BlockingSocket, ListenAcceptAndAddresses) {
    CBlockingSocket server, conn, client;
    server.Create(SOCK_STREAM);
    // Binding port 0 gives a kernel-chosen port, which GetSockName reads back.
    server.Bind(CSocketAddress("127.0.0.1", 0));
    server.Listen();
    CSocketAddress local;
    server.GetSockName(local);
    EXPECT_EQ(local.GetIPAddress(), 0x7F000001u);
    ASSERT_NE(local.GetPort(), 0);
    CSocketAddress peer;
    // A zero time-out makes Accept return false at once when no connection is waiting.
    EXPECT_FALSE(server.Accept(conn, peer, 0)); // nothing waiting
    client.Create(SOCK_STREAM);
    client.Connect(local, 5);
    ASSERT_TRUE(server.Accept(conn, peer, 5));
    CSocketAddress clientName, connPeer;
    client.GetSockName(clientName);
    conn.GetPeerName(connPeer);
    // The accepted side's peer port must equal the port the client was given.
    EXPECT_EQ(connPeer.GetPort(), clientName.GetPort());
    EXPECT_EQ(conn.Write("ping", 4, 5), 4);
    char buf[8] = {};
    EXPECT_EQ(client.Receive(buf, sizeof buf, 5), 4);
    EXPECT_STREQ(buf, "ping");
    // Each of these throws, named after the failing call, on a socket that has no handle.
    CBlockingSocket unbound;
    EXPECT_EQ(ExceptionName([&] { unbound.GetPeerName(peer); }), "GetPeerName");
    EXPECT_EQ(ExceptionName([&] { unbound.Listen(); }), "Listen");
    EXPECT_EQ(ExceptionName([&] { unbound.Bind(local); }), "Bind");
}

TEST(BlockingSocket, DatagramsOverLoopback) {
    CBlockingSocket rx, tx;
    rx.Create(SOCK_DGRAM);
    rx.Bind(CSocketAddress("127.0.0.1", 0));
    CSocketAddress rxAddr;
    rx.GetSockName(rxAddr);
    tx.Create(SOCK_DGRAM);
    tx.Bind(CSocketAddress("127.0.0.1", 0));
    CSocketAddress txAddr;
    tx.GetSockName(txAddr);

    // tx sends one datagram through m_sockAddr with Sendto, and another through an explicit
    // address with SendDatagram.
    tx.m_sockAddr = rxAddr;
    EXPECT_EQ(tx.Sendto("hello", 5), 5);
    EXPECT_EQ(tx.SendDatagram("world!", 6, rxAddr, 1), 6);
    char buf[76];
    CSocketAddress from;
    EXPECT_EQ(rx.ReceiveDatagram(buf, sizeof buf, from, 2), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(from.GetPort(), txAddr.GetPort());
    // Plain Receive also works on a datagram socket and returns the second datagram's 6 bytes.
    EXPECT_EQ(rx.Receive(buf, sizeof buf, 2), 6);
    // Nothing more: a time-out, not an exception.
    EXPECT_EQ(rx.ReceiveDatagram(buf, sizeof buf, from, 0), -1);

    // Shutdown wakes a 60-second ReceiveDatagram, which then throws, unlike the time-out above
    // that returned -1.
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        rx.Shutdown();
    });
    auto start = Clock::now();
    EXPECT_EQ(ExceptionName([&] { rx.ReceiveDatagram(buf, sizeof buf, from, 60); }), "ReceiveDatagram");
    EXPECT_LT(SecondsSince(start), 30.0);
    waker.join();
}

TEST(BlockingSocket, BroadcastNeedsTheOptionSwitchedOn) {
    CBlockingSocket s;
    s.Create(SOCK_DGRAM);
    // Sending to the broadcast address fails until SetSockOpt, which returns 0, has been called.
    // Hosts without a broadcast route report ENETUNREACH and the test is skipped.
    s.m_sockAddr = CSocketAddress("255.255.255.255", 7777);
    EXPECT_EQ(ExceptionName([&] { s.Sendto("x", 1); }), "Sendto");
    EXPECT_EQ(s.SetSockOpt(), 0);
    try {
        EXPECT_EQ(s.Sendto("ZQ_SEARCH", 9), 9);
    } catch (const CBlockingSocketException& e) {
        if (e.m_nError == ENETUNREACH)
            GTEST_SKIP() << "no route for broadcasts here";
        ADD_FAILURE() << e.m_strMessage << " errno " << e.m_nError;
    }
    CBlockingSocket closed;
    // SetSockOpt on a socket never created throws.
    EXPECT_EQ(ExceptionName([&] { closed.SetSockOpt(); }), "SetSockOpt");
}

TEST(BlockingSocket, ResolverAndLocalAddress) {
    CSocketAddress a = CBlockingSocket::GetHostByName("192.168.1.10", 80);
    EXPECT_EQ(a.GetIPAddress(), 0xC0A8010Au);
    EXPECT_EQ(a.GetPort(), 80);
    EXPECT_EQ(CBlockingSocket::GetHostByName("localhost", 8080).GetIPAddress() >> 24, 127u);
    EXPECT_EQ(ExceptionName([] { CBlockingSocket::GetHostByName("no-such-host.invalid", 80); }),
              "GetHostByName");
    EXPECT_EQ(ExceptionName([] { CBlockingSocket::GetHostByName("", 80); }), "GetHostByName");

    std::string local = CBlockingSocket::GetLocalIPAddress();
    in_addr parsed{};
    EXPECT_EQ(::inet_pton(AF_INET, local.c_str(), &parsed), 1) << local;
    // A 4-byte buffer cannot hold a dotted address, so GetLocalIPAddress fails and leaves an empty
    // string. 16 bytes fit the longest one, 15 characters plus its terminator.
    char small[4];
    EXPECT_FALSE(CBlockingSocket::GetLocalIPAddress(small, sizeof small));
    EXPECT_STREQ(small, "");
    char buf[16];
    EXPECT_TRUE(CBlockingSocket::GetLocalIPAddress(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), local);

    // Text that is not an address gives 0xFFFFFFFF, while a default address is all zero with
    // family AF_INET.
    CSocketAddress bad("not an address", 1);
    EXPECT_EQ(bad.GetIPAddress(), 0xFFFFFFFFu);
    CSocketAddress empty;
    EXPECT_EQ(empty.GetIPAddress(), 0u);
    EXPECT_EQ(empty.GetPort(), 0);
    EXPECT_EQ(empty.sin_family, AF_INET);
}

// A thread told to stop gives up a name lookup at once, whatever the name
// server does (a closing program never waits for a DNS time-out), and the
// thread's next lookups work as before.
TEST(BlockingSocket, ANameLookupIsGivenUpWhenTheThreadIsToldToStop) {
    std::thread worker([] {
        // The event starts set, so the first lookup throws with EINTR instead of waiting for an
        // answer, and after Reset the next lookup on this thread succeeds. The registration is
        // cleared before stop, a local, goes out of scope.
        platform::Event stop(true, true);
        CBlockingSocket::SetResolveStopEvent(&stop);
        int error = -1;
        try {
            CBlockingSocket::GetHostByName("quennet-lookup-given-up.invalid", 80);
        } catch (const CBlockingSocketException& e) {
            EXPECT_EQ(e.m_strMessage, "GetHostByName");
            error = e.m_nError;
        }
        EXPECT_EQ(error, EINTR); // given up, not answered
        stop.Reset();
        EXPECT_EQ(CBlockingSocket::GetHostByName("localhost", 8080).GetIPAddress() >> 24, 127u);
        CBlockingSocket::SetResolveStopEvent(nullptr);
    });
    worker.join();
}
