/*
 * Sends the key commands of the current linked device. Session facts read from the application
 * object are combined with the installed device list into a variable context for the body and a
 * route context for the query. The body goes out with "Control" first and the cookie last, and
 * nothing is sent without an application object or a device list.
 */
#include "mainwnd/remote/Rs485Command.h"

#include "core/session/App_Struct.h"
#include "core/session/CControlDeviceList.h"
#include "core/session/DeviceModel.h"
#include "mainwnd/remote/DeviceCommand.h"
#include "mainwnd/remote/DeviceKeyLayout.h"
#include "mainwnd/remote/PtzHelpers.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"

#include <atomic>

namespace {
constexpr BYTE kCmdRS485 = 11;
constexpr WORD kKeyTimeout = 20;
// Atomic so the list can be installed on one thread and read by key sends on another.
std::atomic<CControlDeviceList*> g_keyDeviceList{nullptr};
} // namespace

void SetKeyDeviceList(CControlDeviceList* list) {
    g_keyDeviceList = list;
}
CControlDeviceList* KeyDeviceList() {
    return g_keyDeviceList.load();
}

Rs485SessionState CurrentRs485SessionState() {
    Rs485SessionState s;
    // Without an application object the defaults stand: user level index 3 and turbo step 5.
    if (!g_lpApp)
        return s;
    const std::string product = g_lpApp->str_ProductID.Get();
    s.fK87RFamily = IsModelK87RFamily(product);
    s.fMultiChannel = g_lpApp->b_MultiChannel.load() != 0;
    s.fPelcoModel = IsModelK32R(product) || IsModelK77SFamily(product) || IsModelK40T(product);
    s.byUserLevelIndex = g_lpApp->b_UserLevelIndex.load();
    s.fPresetMode = g_lpApp->f_PresetMode.load() != 0;
    s.byTurboRepeatStep = g_lpApp->b_TurboRepeatStep.load();
    return s;
}

Rs485RouteContext RouteContextOf(const CControlDeviceList& list, const Rs485SessionState& s) {
    Rs485RouteContext c;
    c.fK87RMultiChannel = s.fK87RFamily && s.fMultiChannel;
    c.fPelcoModel = s.fPelcoModel;
    c.fCurrentIsDisplay = list.IsCurrentDisplayDevice() != 0;
    c.byIndexInKind = list.GetCurrentIndexInKind();
    c.byCurrentType = list.GetCurrentType();
    c.byPtzTypeN = list.GetPtzDeviceType(c.byIndexInKind);
    c.byCurrentDisplayType = list.GetCurrentDisplayType();
    return c;
}

Rs485VarContext VarContextOf(const CControlDeviceList& list, const Rs485SessionState& s) {
    Rs485VarContext v;
    v.byDisplayID = list.GetCurrentDisplayID();
    v.byRouteID = Rs485RouteID(s.fK87RFamily, s.fMultiChannel, v.byDisplayID, list.GetCurrentPtzID());
    v.byUserWeight = UserLevelWeight(s.byUserLevelIndex);
    v.fPresetMode = s.fPresetMode;
    return v;
}

BOOL SendRS485Body(const QueryParams& route, const BYTE* body, int length, WORD timeoutSeconds) {
    // "Control" leads and the cookie closes the query, with the route pairs between them.
    QueryParams q{{"Control", "K87R"}};
    q.insert(q.end(), route.begin(), route.end());
    AddCookieParam(q);
    return SendDeviceCommand(kCmdRS485, q, body, DWORD(length), timeoutSeconds);
}

BOOL SendRS485Command(const CtrlCommand_Struct& cmd, BYTE repeat, WORD flags) {
    const CControlDeviceList* devices = KeyDeviceList();
    if (!g_lpApp || !devices)
        return FALSE;
    const CControlDeviceList& list = *devices;
    const Rs485SessionState s = CurrentRs485SessionState();
    Rs485Body body;
    const int length = BuildRS485Body(cmd, VarContextOf(list, s), repeat, body);
    // A zero length means the row is empty or its form runs past the row or the body; the operator
    // is told and nothing is sent.
    if (length == 0) {
        platform::ShowMessageId(IDS_COMMAND_NOT_SUPPORTED);
        return FALSE;
    }
    if (!SendRS485Body(BuildRS485Route(RouteContextOf(list, s), flags), body.data(), length, kKeyTimeout)) {
        platform::ShowMessageId(IDS_SEND_COMMAND_FAILED);
        return FALSE;
    }
    return TRUE;
}

void SendDeviceKey(BOOL turbo, WORD slot) {
    const CControlDeviceList* devices = KeyDeviceList();
    // Slots run 0..66; a larger slot is ignored without a message.
    if (!g_lpApp || !devices || slot >= 67)
        return;
    const BYTE type = devices->GetCurrentType();
    const CtrlDevice_Struct* record = GetDeviceTypeRecord(type);
    if (!record) {
        platform::ShowMessageId(IDS_NO_COMMAND_PROTOCOL);
        return;
    }
    // Types beyond the layout table send with flags 0, so their PELCO pairs are never left out.
    const WORD flags = type < kDeviceTypeCount ? g_DeviceKeyLayout[type].key[slot].wFlags : 0;
    // Turbo repeats by the session's step; a normal press sends a repeat count of 1.
    const BYTE repeat = turbo ? g_lpApp->b_TurboRepeatStep.load() : 1;
    SendRS485Command(record->cmdKey[slot], repeat, flags);
}
