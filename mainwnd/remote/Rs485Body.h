// The "/RS485Cmd.cgi" request of a remote key: the body built from a command
// row of the device-key file, and the routing parameters of the query. Both
// are pure functions of the row and of what the caller knows of the session.
#pragma once

#include "mainwnd/remote/CtrlFile.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kRs485BodyMax = 64;
inline constexpr int kRs485CommandMax = kRs485BodyMax - 3;
inline constexpr BYTE kRs485RepeatInterval = 50;

using Rs485Body = std::array<BYTE, kRs485BodyMax>;

// What the variables of a row stand for when it is sent.
struct Rs485VarContext {
    BYTE byDisplayID = 0;     // code 13: the current display device's RS485 ID
    BYTE byRouteID = 0;       // code 11: display or PTZ ID, by model (Rs485RouteID)
    BYTE byUserWeight = 0;    // code 1: weight of the user's level (60, 40, 20, 4)
    bool fPresetMode = false; // PRESET (true) or ACTION (false) half of a row
};

// The ID that code 11 stands for: on the K87R family with several channels
// the current display device's, else the current PTZ device's; on every
// other model the current display device's.
BYTE Rs485RouteID(bool k87rFamily, bool multiChannel, BYTE displayID, BYTE ptzID);

// The body's length (L + 3, at most 64), or 0 when the row cannot be sent:
// an empty row, or one whose form runs past its end or past the body.
int BuildRS485Body(const CtrlCommand_Struct& cmd, const Rs485VarContext& ctx, BYTE repeat, Rs485Body& body);

// What routes a command to its device.
struct Rs485RouteContext {
    bool fK87RMultiChannel = false; // logged-in device of the K87R family with MULTICH not 0
    bool fPelcoModel = false;       // logged-in device is the K32R, of the K77S family or the K40T
    bool fCurrentIsDisplay = true;  // the current linked device is a display device
    BYTE byIndexInKind = 0;         // n: its position among the valid devices of its kind
    BYTE byCurrentType = 0;         // its device type
    BYTE byPtzTypeN = 0;            // type of the n-th PTZ device
    BYTE byCurrentDisplayType = 0;  // type of the current display device
};

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// The routing parameters, after "Control" and before "Cookie". slotFlags
// 0x200 leaves the PELCO pair out. hotPoint: the display-device case of the
// PELCO models adds the pair for type 18 only.
QueryParams BuildRS485Route(const Rs485RouteContext& ctx, WORD slotFlags, bool hotPoint = false);

// The select-PTZ body for n (1..16): 02 05 n+5 01 32 or 02 06 n-5 01 32.
int BuildSelectPtzBody(int n, Rs485Body& body);
