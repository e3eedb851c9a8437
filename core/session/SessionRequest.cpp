/*
 * Starts a command request and adds the current session id as its cookie.
 */
#include "core/session/SessionRequest.h"

#include "core/session/SessionGlobals.h"

CCGIRequest SessionRequest(BYTE bCommandID) {
    CCGIRequest request(bCommandID);
    request.AddSessionCookie(GetSessionID());
    return request;
}
