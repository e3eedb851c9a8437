/*
 * Decides from the product model and firmware whether the DVR key=value pages are offered, sends
 * one such command and returns its raw reply text, and turns a list of unreadable keys into a
 * warning.
 */
#include "settings/record/DvrKeyValueCommand.h"

#include "core/config/TextHelpers.h"
#include "core/net/CCGIRequest.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SessionRequest.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

#include <vector>

bool HasDvrKeyValuePages() {
    if (!g_lpApp || !IsModelK87RFamily(g_lpApp->str_ProductID.Get()))
        return false;
    // Only a CompareVersion result of 2 keeps the pages off; every other result turns them on.
    return CompareVersion("1058", g_lpApp->str_FWVersion.Get()) != 2;
}

BOOL ReadDvrKeyValueReply(BYTE command, std::string* reply) {
    CCGIRequest request = SessionRequest(command);
    if (!request.IsValid())
        return FALSE;
    constexpr DWORD kReplyCapacity = 1024;
    std::vector<BYTE> buffer(kReplyCapacity);
    DWORD length = kReplyCapacity;
    CommandStatus_Struct status;
    if (!QuiloSendCommand(command, request.GetBuffer(), request.GetLength(), nullptr, 0, &status,
                          sizeof status, buffer.data(), &length, 15, 15, 0))
        return FALSE;
    // The text is cut to the buffer's 1024 bytes even when the reported length is larger.
    reply->assign(reinterpret_cast<const char*>(buffer.data()), std::min<DWORD>(length, kReplyCapacity));
    return TRUE;
}

void ShowBadKeysMessage(unsigned textId, const std::vector<std::string>& keys) {
    std::string list;
    for (const std::string& k : keys)
        list += (list.empty() ? "" : ", ") + k;
    platform::ShowMessageText(platform::FillText(textId, {list}), platform::MB_ICONWARNING);
}
