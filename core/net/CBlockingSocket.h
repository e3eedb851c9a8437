// The one socket wrapper of the program: an IPv4 TCP or UDP socket whose every
// wait for readiness is bounded by a time-out in whole seconds. Every failing
// operation except Receive throws CBlockingSocketException naming the
// operation. Sends never raise SIGPIPE.
//
// Each object belongs to one thread at a time. The one exception is
// Shutdown(): any thread may call it to wake a call that is blocked in a wait
// (receive, send, connect, accept); the woken call fails at once, and so does
// every later wait until the next Create.
#pragma once

#include "core/net/CBlockingSocketException.h"
#include "core/net/CSocketAddress.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <mutex>
#include <string>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;

class CBlockingSocket {
  public:
    // Bound of a Connect that names no time-out, in seconds.
    static constexpr int kDefaultConnectTimeout = 20;

    CBlockingSocket();
    // Releases a held handle (as Cleanup).
    ~CBlockingSocket();
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;

    // nType: SOCK_STREAM or SOCK_DGRAM.
    void Create(int nType = SOCK_STREAM);
    void Bind(const CSocketAddress& rsa);
    void Listen();
    // TRUE with the connection in rConnect and its peer in rsa; FALSE when the
    // wait was interrupted or timed out (nSecs < 0: no time-out).
    BOOL Accept(CBlockingSocket& rConnect, CSocketAddress& rsa, int nSecs = -1);
    // Non-blocking connect bounded by nSecs seconds.
    void Connect(const CSocketAddress& rsa, int nSecs = kDefaultConnectTimeout);
    // Closes a held handle and clears the connected flag; nothing when none.
    void Close();
    // Closes a held handle without looking at the result; never throws.
    void Cleanup() noexcept;

    // Sends everything (one writable wait before every send).
    int SendAll(const char* pch, int nSize, int nSecs);
    // Sends everything by repeated Send calls.
    int Write(const char* pch, int nSize, int nSecs);
    // One writable wait and one send; returns the count that send took.
    int Send(const char* pch, int nSize, int nSecs);
    // One readable wait and one receive: the count (at least 1), or -1 on
    // time-out, error, closed connection, shutdown or no handle. Never throws.
    int Receive(char* pch, int nSize, int nSecs);

    // Datagrams. ReceiveDatagram returns -1 when nothing arrived within nSecs.
    int ReceiveDatagram(char* pch, int nSize, CSocketAddress& rsa, int nSecs);
    int SendDatagram(const char* pch, int nSize, const CSocketAddress& rsa, int nSecs);
    // One datagram to m_sockAddr.
    int Sendto(const char* pch, int nSize, int nSecs = 0);
    // Switches broadcasting on; returns 0.
    int SetSockOpt();

    void GetPeerName(CSocketAddress& rsa);
    void GetSockName(CSocketAddress& rsa);

    // Wakes a wait of the owning thread; callable from any thread.
    void Shutdown() noexcept;
    bool IsOpen() const { return m_hSocket != INVALID_SOCKET; }

    // The first IPv4 address the name resolves to, with the port.
    // The name is looked up in the resolver's own threads; the call gives up
    // (and throws) as soon as the calling thread's resolve-stop event is set,
    // so a thread that is told to stop never sits out a DNS time-out.
    static CSocketAddress GetHostByName(const char* pchName, WORD wPort = 0);
    // The event that abandons GetHostByName on this thread (null: none).
    static void SetResolveStopEvent(const platform::Event* stop);
    static std::string GetHostByAddr(const CSocketAddress& rsa);
    // This computer's IPv4 address as "%d.%d.%d.%d" (see the .cpp for the
    // choice); always a dotted text. The buffer form writes at most nSize - 1
    // characters and a terminator; FALSE when it does not fit.
    static std::string GetLocalIPAddress();
    static BOOL GetLocalIPAddress(char* lpszBuffer, size_t nSize);

    // The open socket (INVALID_SOCKET when none); read it to set options.
    SOCKET m_hSocket;
    // Destination of Sendto; the owner writes it before sending.
    CSocketAddress m_sockAddr;
    // TRUE after a successful Connect, FALSE after Close.
    BOOL m_fConnected;

  private:
    enum WaitResult { kReady, kTimedOut, kWoken };
    WaitResult WaitFor(short events, int nSecs) const;
    void ReleaseHandle(bool reportError);

    mutable std::mutex m_handleLock; // guards m_hSocket against Shutdown
    std::atomic<bool> m_fShutdown{false};
};
