// The pure parts of PTZ control: the hot-point cell of a click and its frame,
// the slaves of a "/PTZReset.cgi" reply, the mouse mode a chosen camera
// gives, and the weight of a user level.
#pragma once

#include "mainwnd/remote/DeviceKeyLayout.h"
#include "mainwnd/remote/Rs485Body.h"

#include <string_view>
#include <vector>

struct HotPoint_Struct {
    bool fInside = false; // the click aims the camera
    int iColumn = 0;      // 0..15
    int iRow = 0;         // 0..11
    BYTE byCell = 0;      // (row & 0x0F) << 4 | (column & 0x0F)
    WORD wMarkX = 0;      // marker position in picture coordinates
    WORD wMarkY = 0;
};

// The cell of a click at (x, y). aim is the full-screen rectangle in full
// screen, else the layout's video rectangle; video is the layout's video rectangle.
HotPoint_Struct ComputeHotPoint(const KeyRect& aim, const KeyRect& video, bool fullScreen, int x, int y);

// The hot-point frame for a device type: type 8 "05 D0 I 52 cell 00 01 32",
// types 11, 18, 25 "07 D0 I w 52 cell 00 s 01 32", any other "00 00 00".
int BuildHotPointBody(BYTE type, BYTE id, BYTE weight, BYTE cell, Rs485Body& body);

struct PtzSlave_Struct {
    BYTE byID = 0;
    BYTE byType = 0;
    bool operator==(const PtzSlave_Struct&) const = default;
};

// The slaves of a "/PTZReset.cgi" reply: SLAVENUM, then SID, STYPE (1 is type
// 11) and SPROTOCOL (1 turns type 11 into 18) for each, every search starting
// where the previous value ended. A missing key keeps the value of the slave
// before. At most 30 slaves; none when SLAVENUM is missing.
std::vector<PtzSlave_Struct> ParsePtzResetReply(std::string_view reply);

// The mouse mode for a chosen PTZ camera of type t: 2 (hot point) for types
// 11 and 18, 1 otherwise; on the K87R family with firmware not older than
// "1035" types 11 and 18 give 2 only with feature bit 0x2.
BYTE PtzMouseModeFor(BYTE type, bool k87rFamily, std::string_view fwVersion, DWORD featureMask);

// The weight of a user-level row: 60 supervisor, 40 high user, 4 guest, 20 normal user.
BYTE UserLevelWeight(BYTE userLevelIndex);
