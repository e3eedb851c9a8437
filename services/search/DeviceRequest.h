// The request road of the search, log and playback windows: a command with
// the session cookie first (left out while there is no session id), sent with
// time-outs of 15 s each way.
#pragma once

#include "core/net/CCGIRequest.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/SessionRequest.h"
#include "platform/WinTypes.h"

constexpr WORD kSearchCommandTimeout = 15; // seconds, sending and receiving

// Requests open with SessionRequest (the command, "Cookie" first).

// Sends the request; with a reply buffer, *lpdwReplyLength is its capacity on
// entry and the body length on return. TRUE on a status-200 reply whose body
// came whole.
BOOL SendSessionRequest(const CCGIRequest& request, BYTE* lpReply = nullptr, DWORD* lpdwReplyLength = nullptr,
                        CommandStatus_Struct* lpStatus = nullptr);

// How an exchange whose reply body the caller reads ended.
enum class SessionReply {
    Whole,  // status 200 and the whole body
    Cut,    // status 200, but the body ended before its announced length; what came is in the buffer
    Failed, // no usable reply
};

// Sends the request like SendSessionRequest and tells a cut reply from a whole
// one: on Cut, *lpdwReplyLength bytes of the body that came are in lpReply.
SessionReply SendSessionRequestForReply(const CCGIRequest& request, BYTE* lpReply, DWORD* lpdwReplyLength);
