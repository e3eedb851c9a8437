// Sending remote keys: the command of a key slot of the current linked
// device's type, built from the device-key file and routed to its device.
#pragma once

#include "mainwnd/remote/Rs485Body.h"

class CControlDeviceList;

// The linked-device list the keys act on (C_ControlD); installed by its
// owner, the main window. Without one nothing is sent.
void SetKeyDeviceList(CControlDeviceList* list);
CControlDeviceList* KeyDeviceList();

// What a send needs to know of the session, taken from the system object.
struct Rs485SessionState {
    bool fK87RFamily = false;
    bool fMultiChannel = false;
    bool fPelcoModel = false; // K32R, K77S family, K40T
    BYTE byUserLevelIndex = 3;
    bool fPresetMode = false;
    BYTE byTurboRepeatStep = 5;
};
Rs485SessionState CurrentRs485SessionState();

Rs485RouteContext RouteContextOf(const CControlDeviceList& list, const Rs485SessionState& s);
Rs485VarContext VarContextOf(const CControlDeviceList& list, const Rs485SessionState& s);

// Sends the command with the repeat count; flags are the key slot's (0x200
// leaves the PELCO parameters out). Messages 4084 (empty or unusable command)
// and 4065 (the request failed); TRUE when the device answered with status 200.
BOOL SendRS485Command(const CtrlCommand_Struct& cmd, BYTE repeat, WORD flags);
// Sends the command of a key slot (0..66) of the current linked device's type;
// message 4093 when the type has no device record.
void SendDeviceKey(BOOL turbo, WORD slot);

// Sends a ready body to "/RS485Cmd.cgi" with "Control" = "K87R", the given
// routing parameters and the cookie; TRUE on status 200. No message.
BOOL SendRS485Body(const QueryParams& route, const BYTE* body, int length, WORD timeoutSeconds);
