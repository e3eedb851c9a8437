// Sending one device command through the shared command sender: the query
// parameters in the caller's order, an optional raw body, an optional reply.
#pragma once

#include "mainwnd/remote/Rs485Body.h"

#include <string>

// Appends "Cookie" = the session id when there is one.
void AddCookieParam(QueryParams& params);

// Builds the request of commandId with params, sends it with body (may be
// empty) and time-outs of timeoutSeconds, and returns TRUE on a status-200
// reply. reply (when given) receives the reply text, at most replyCapacity bytes.
BOOL SendDeviceCommand(BYTE commandId, const QueryParams& params, const BYTE* body, DWORD bodyLength,
                       WORD timeoutSeconds, std::string* reply = nullptr, DWORD replyCapacity = 0);
