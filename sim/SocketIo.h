// Bounded socket helpers for the simulator's connection threads: every wait
// is cut into short slices that also watch the server's stop flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

inline constexpr int kPollSliceMs = 50;

// A listening TCP socket on address:port (0: a free port); -1 with a reason.
int OpenListener(const std::string& address, uint16_t port, std::string* error);
uint16_t LocalPort(int fd);

// Sends every byte; false on error, time-out (timeoutMs in all) or stop.
bool SendAll(int fd, const uint8_t* data, size_t size, const std::atomic<bool>& stop, int timeoutMs);

// Receives up to size bytes: the count, 0 when the peer closed, -1 on error,
// time-out or stop.
long ReceiveSome(int fd, uint8_t* data, size_t size, const std::atomic<bool>& stop, int timeoutMs);

// Keeps the connection open without sending until the peer closes it, the
// time runs out or the server stops (a stalled device). Bytes received are dropped.
void HoldOpen(int fd, const std::atomic<bool>& stop, int timeoutMs);

// True when the peer has closed its side (checked without waiting).
bool PeerClosed(int fd);

// Sleeps up to ms; returns false when stopped.
bool SleepUnlessStopped(const std::atomic<bool>& stop, int ms);

} // namespace sim
