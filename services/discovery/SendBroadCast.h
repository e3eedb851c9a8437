// Sending discovery requests, and the socket their answers arrive on.
#pragma once

#include "services/discovery/SearchPacket.h"

#include "core/net/CBlockingSocket.h"

#include <functional>

// Sends one request through the process's broadcast socket: a datagram socket
// with broadcasting on, bound to this computer's address and the send port,
// to the broadcast address and the devices' port. Any failure shows
// "SendBroadCast is wrong"; FALSE then.
BOOL SendBroadCast(const SEARCH_PACKET& packet);

// Creates socket as a datagram socket bound to any local address and the
// answer port. FALSE when it cannot be created (created stays false) or bound.
BOOL OpenAnswerSocket(CBlockingSocket& socket, bool& created);

// Failed: the wait itself failed; ReceiveFailed: reading the datagram did.
enum class AnswerWait { Answer, TimedOut, Failed, ReceiveFailed, Stopped };
// Waits up to ms for a 76-byte datagram that accept takes; other datagrams
// (of another length, or refused) are dropped and the wait goes on within the
// same limit. stopped, when given, is asked every 100 ms.
AnswerWait WaitForAnswer(CBlockingSocket& socket, DWORD ms, SEARCH_PACKET& answer,
                         const std::function<bool(const SEARCH_PACKET&)>& accept,
                         const std::function<bool()>& stopped = {});
