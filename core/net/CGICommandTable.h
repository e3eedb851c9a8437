// The device's CGI paths by command id.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

// Lookups go by array index, so dwCommandID is not read by CGICommandPath.
struct CGICommand_Struct {
    DWORD dwCommandID;
    const char* lpszPath;
};

// Each row's id equals its index, and CGICommandPath finds a path by index alone, so rows must
// stay in id order with no gaps. Ids 24 and 26 share one path.
constexpr CGICommand_Struct g_CGICommandTable[] = {
    {0, "/Login.cgi"},
    {1, "/Getvideo.cgi"},
    {2, "/SetChannel.cgi"},
    {3, "/Setresolution.cgi"},
    {4, "/Setquality.cgi"},
    {5, "/Setbrcssa.cgi"},
    {6, "/GetSysCfg.cgi"},
    {7, "/Periodcommand.cgi"},
    {8, "/SetSysCfg.cgi"},
    {9, "/UpgradeFW.cgi"},
    {10, "/GetOnlineUser.cgi"},
    {11, "/RS485Cmd.cgi"},
    {12, "/SetQuilo.cgi"},
    {13, "/Reboot.cgi"},
    {14, "/Getdeviceinfo.cgi"},
    {15, "/Getlog.cgi"},
    {16, "/SetRetr.cgi"},
    {17, "/GetDvrHDD.cgi"},
    {18, "/NetworkBk.cgi"},
    {19, "/PTZReset.cgi"},
    {20, "/GetColor.cgi"},
    {21, "/SetColor.cgi"},
    {22, "/SyncTime.cgi"},
    {23, "/GetSearchList.cgi"},
    {24, "/GetVersion.cgi"},
    {25, "/CancelNB.cgi"},
    {26, "/GetVersion.cgi"},
    {27, "/GetDvrName.cgi"},
    {28, "/getDefaultLang.cgi"},
    {29, "/getIndexLang.cgi"},
    {30, "/OV9653Zoom.cgi"},
    {31, "/OV9653Rotate.cgi"},
    {32, "/ClearLog.cgi"},
    {33, "/GetDvrDate.cgi"},
    {34, "/SetDvrDate.cgi"},
    {35, "/GetRecordSetting.cgi"},
    {36, "/SetRecordSetting.cgi"},
    {37, "/CancelUPFW.cgi"},
    {38, "/SetBuzzer.cgi"},
    {39, "/SearchPlayBack.cgi"},
};

// The element count bounds CGICommandPath. The assertion stops the build when a row is added or
// removed without changing the expected 40.
constexpr size_t kCGICommandCount = sizeof g_CGICommandTable / sizeof g_CGICommandTable[0];
static_assert(kCGICommandCount == 40);

// Command ids by name, as the callers use them.
enum CGICommandID : BYTE {
    // Not every table id has a name here: 5, 7, 10, 12 and 26 to 29 have none. Those ids can still
    // be used by number, since the table covers them.
    CGI_LOGIN = 0,
    CGI_GETVIDEO = 1,
    CGI_SETCHANNEL = 2,
    CGI_SETRESOLUTION = 3,
    CGI_SETQUALITY = 4,
    CGI_GETSYSCFG = 6,
    CGI_SETSYSCFG = 8,
    CGI_UPGRADEFW = 9,
    CGI_RS485CMD = 11,
    CGI_REBOOT = 13,
    CGI_GETDEVICEINFO = 14,
    CGI_GETLOG = 15,
    CGI_SETRETR = 16,
    CGI_GETDVRHDD = 17,
    CGI_NETWORKBK = 18,
    CGI_PTZRESET = 19,
    CGI_GETCOLOR = 20,
    CGI_SETCOLOR = 21,
    CGI_SYNCTIME = 22,
    CGI_GETSEARCHLIST = 23,
    CGI_GETVERSION = 24,
    CGI_CANCELNB = 25,
    CGI_OV9653ZOOM = 30,
    CGI_OV9653ROTATE = 31,
    CGI_CLEARLOG = 32,
    CGI_GETDVRDATE = 33,
    CGI_SETDVRDATE = 34,
    CGI_GETRECORDSETTING = 35,
    CGI_SETRECORDSETTING = 36,
    CGI_CANCELUPFW = 37,
    CGI_SETBUZZER = 38,
    CGI_SEARCHPLAYBACK = 39,
};

// The path of a command id; null for an id outside the table.
constexpr const char* CGICommandPath(BYTE id) {
    // Example: id 13 gives "/Reboot.cgi". Id 40 or above gives null, which CCGIRequest::Reset
    // turns into an empty URL and a request that is not valid.
    return id < kCGICommandCount ? g_CGICommandTable[id].lpszPath : nullptr;
}
