// The HTTP command sender: one fresh connection to the device per command,
// one "GET" with the fixed header lines and an optional raw body, then the
// status and, on status 200, the body.
#pragma once

#include "platform/WinTypes.h"

// dwReplyFlags: COMMAND_REPLY_CUT when a status-200 reply's body ended before
// the length its "Content-Length" announced.
constexpr DWORD COMMAND_REPLY_CUT = 0x1;

struct CommandStatus_Struct {
    DWORD dwReplyFlags = 0; // cleared by the sender at the start of every exchange
    DWORD dwHttpStatus = 0; // the status of a reply that was not 200 (cleared likewise)
};
static_assert(sizeof(CommandStatus_Struct) == 8);

inline bool IsReplyCut(const CommandStatus_Struct& status) {
    return (status.dwReplyFlags & COMMAND_REPLY_CUT) != 0;
}

// How a command that changes something on the device ended.
enum class WriteOutcome {
    Taken,       // the device answered with status 200
    Refused,     // the device answered with another status: it did not carry the command out
    Unconfirmed, // the request went out whole, but no status came back (no answer, a closed or
                 // reset connection, bytes that are no reply): the device may or may not have
                 // carried it out
    NotSent,     // the request did not go out whole (no connection, or a request that cannot be sent)
};

// Returns TRUE on a status-200 reply (command 13, the reboot, as soon as it
// is sent). lpReceiveBuffer and lpdwReceiveLength go together: on entry
// *lpdwReceiveLength is the capacity of lpReceiveBuffer in bytes, on return
// the body length. A reply header longer than 4096 bytes or a body longer than
// the capacity fails the exchange. A body cut off midway (the connection
// closed, failed or went quiet before the announced length) fails the exchange
// too, for every caller: the bytes received so far stay in lpReceiveBuffer
// with their count in *lpdwReceiveLength, and lpStatus (when given) is marked
// COMMAND_REPLY_CUT, so a caller that can use a part of a reply tells it from
// a whole one and from a failure without a body. A non-200 status goes into
// lpStatus->dwHttpStatus.
// A URL holding a control byte, a space or "#" is refused.
BOOL QuiloSendCommand(BYTE bCommandID, const char* lpszURL, DWORD dwURLLength, const BYTE* lpSendBuffer,
                      DWORD dwSendLength, CommandStatus_Struct* lpStatus, DWORD dwStatusSize,
                      BYTE* lpReceiveBuffer, DWORD* lpdwReceiveLength, WORD wSendTimeout,
                      WORD wReceiveTimeout, WORD fShowTimeoutMessage);
// The same; *lpfRequestSent (when given) tells whether the whole request went
// out, so a FALSE result without a status can be told apart: the device took
// the request but its reply never came.
BOOL QuiloSendCommandEx(BYTE bCommandID, const char* lpszURL, DWORD dwURLLength, const BYTE* lpSendBuffer,
                        DWORD dwSendLength, CommandStatus_Struct* lpStatus, DWORD dwStatusSize,
                        BYTE* lpReceiveBuffer, DWORD* lpdwReceiveLength, WORD wSendTimeout,
                        WORD wReceiveTimeout, WORD fShowTimeoutMessage, BOOL* lpfRequestSent);
// A command that changes something on the device, without a reply body
// (15 s each way, no time-out box): how it ended.
WriteOutcome QuiloSendWriteCommand(BYTE bCommandID, const char* lpszURL, DWORD dwURLLength,
                                   const BYTE* lpSendBuffer, DWORD dwSendLength);
