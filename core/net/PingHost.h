// One ICMP echo request to a host, answered or not within one second.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

inline constexpr size_t kEchoRequestSize = 45;

// Writes a 45-byte echo request: type 8, code 0, identifier, sequence, a zero
// byte, the tick count, the bytes 32 .. 63, and the Internet checksum over
// all 45 bytes (multi-byte fields least significant byte first).
void BuildEchoRequest(BYTE* out, WORD identifier, WORD sequence, DWORD tick);

// Sends one echo request to host (a name or a dotted IPv4 address) through
// an ICMP datagram socket, or a raw ICMP socket where the system allows it.
// TRUE only when an echo reply to this request arrives within 1 s. FALSE when
// no ICMP socket can be opened, the name does not resolve, or nothing answers.
// Calls from several threads at once are safe (each has its own socket).
BOOL PingHost(const char* host);

// Copies the last request PingHost built (one process-wide buffer) to out.
void LastEchoRequest(BYTE* out);
// True when this process can open an ICMP socket of either kind.
bool CanOpenIcmpSocket();
