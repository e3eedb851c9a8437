/*
 * Sends device commands through the shared command sender. Parameters go into a CCGIRequest in the
 * caller's order, and a parameter the request rejects stops the send. When a reply is wanted, it
 * is copied out of a buffer of fixed size.
 */
#include "mainwnd/remote/DeviceCommand.h"

#include "core/net/CCGIRequest.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/SessionGlobals.h"

#include <vector>

void AddCookieParam(QueryParams& params) {
    std::string id = GetSessionID();
    if (!id.empty())
        params.emplace_back("Cookie", std::move(id));
}

BOOL SendDeviceCommand(BYTE commandId, const QueryParams& params, const BYTE* body, DWORD bodyLength,
                       WORD timeoutSeconds, std::string* reply, DWORD replyCapacity) {
    CCGIRequest request(commandId);
    for (const auto& [name, value] : params)
        if (!request.AddParameter(name, value))
            return FALSE; // a text that would change what the device reads
    if (!request.IsValid())
        return FALSE;
    CommandStatus_Struct status;
    // With no reply wanted the buffer is empty and null pointers go to the sender. The copy never
    // exceeds the buffer, even when length reports more.
    std::vector<BYTE> buffer(reply ? replyCapacity : 0);
    DWORD length = DWORD(buffer.size());
    BOOL ok =
        QuiloSendCommand(commandId, request.GetBuffer(), request.GetLength(), bodyLength ? body : nullptr,
                         bodyLength, &status, sizeof status, reply ? buffer.data() : nullptr,
                         reply ? &length : nullptr, timeoutSeconds, timeoutSeconds, 0);
    if (ok && reply)
        reply->assign(reinterpret_cast<const char*>(buffer.data()), std::min<size_t>(length, buffer.size()));
    return ok;
}
