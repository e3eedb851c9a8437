/*
 * Sends a CCGIRequest through QuiloSendCommand with the 15 s search time-outs both ways, and sorts
 * the outcome into whole, cut or failed, reading the cut case from the command status.
 */
#include "services/search/DeviceRequest.h"

#include <string>

#include "core/session/SessionGlobals.h"

BOOL SendSessionRequest(const CCGIRequest& request, BYTE* lpReply, DWORD* lpdwReplyLength,
                        CommandStatus_Struct* lpStatus) {
    // An invalid request returns FALSE before anything is sent, and the caller's status is left
    // untouched.
    if (!request.IsValid())
        return FALSE;
    // Scratch status for callers that pass none, so QuiloSendCommand always gets a status buffer.
    CommandStatus_Struct status{};
    return QuiloSendCommand(request.CommandID(), request.GetBuffer(), request.GetLength(), nullptr, 0,
                            lpStatus ? lpStatus : &status, sizeof(CommandStatus_Struct), lpReply,
                            lpdwReplyLength, kSearchCommandTimeout, kSearchCommandTimeout, 0);
}

SessionReply SendSessionRequestForReply(const CCGIRequest& request, BYTE* lpReply, DWORD* lpdwReplyLength) {
    CommandStatus_Struct status{};
    if (SendSessionRequest(request, lpReply, lpdwReplyLength, &status))
        return SessionReply::Whole;
    // Only a failed send is checked for a cut; a TRUE return is always Whole.
    return IsReplyCut(status) ? SessionReply::Cut : SessionReply::Failed;
}
