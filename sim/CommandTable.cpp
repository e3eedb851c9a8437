/*
 * Holds the simulator's routing table, a static array of CGI paths. Each path has its kind, its
 * handler, the lowest user level that may call it and whether it needs a session. FindCommandRoute
 * looks a path up in that table. It returns a pointer into the static array, good for the
 * program's whole run, or null for a path it does not know.
 */
#include "sim/CommandTable.h"

#include "sim/backup/NetworkBackupStream.h"
#include "sim/dvr/DvrCommands.h"

namespace sim {

namespace {

// The same 0/10/20/30 scale that the online user list turns into level texts.
constexpr int kGuest = 0;
constexpr int kNormal = 10;
constexpr int kHigh = 20;
constexpr int kSupervisor = 30;

// Only the login needs no session, and only the four rows that are not Command have a null
// handler. The rows answered by HandleAccept reply 200 with an empty body. Because the lookup
// takes the first match, each path must appear once.
constexpr CommandRoute kRoutes[] = {
    {"/Login.cgi", RouteKind::Command, HandleLogin, kGuest, false},
    {"/Getvideo.cgi", RouteKind::LiveStream, nullptr, kGuest, true},
    {"/SetChannel.cgi", RouteKind::Command, HandleSetChannel, kGuest, true},
    {"/Setresolution.cgi", RouteKind::Command, HandleSetResolution, kHigh, true},
    {"/Setquality.cgi", RouteKind::Command, HandleSetQuality, kHigh, true},
    {"/Setbrcssa.cgi", RouteKind::Command, HandleAccept, kSupervisor, true},
    {"/GetSysCfg.cgi", RouteKind::Command, HandleGetSysCfg, kGuest, true},
    {"/Periodcommand.cgi", RouteKind::Command, HandleAccept, kSupervisor, true},
    {"/SetSysCfg.cgi", RouteKind::Command, HandleSetSysCfg, kSupervisor, true},
    {"/UpgradeFW.cgi", RouteKind::Command, HandleUpgradeFw, kSupervisor, true},
    {"/GetOnlineUser.cgi", RouteKind::Command, HandleAccept, kGuest, true},
    {"/RS485Cmd.cgi", RouteKind::Command, HandleRs485Command, kNormal, true},
    {"/SetQuilo.cgi", RouteKind::Command, HandleAccept, kSupervisor, true},
    {"/Reboot.cgi", RouteKind::Command, HandleReboot, kSupervisor, true},
    {"/Getdeviceinfo.cgi", RouteKind::Command, HandleDeviceInfo, kGuest, true},
    {"/Getlog.cgi", RouteKind::Command, HandleGetLog, kGuest, true},
    {"/SetRetr.cgi", RouteKind::Command, HandleSetRetr, kNormal, true},
    {"/GetDvrHDD.cgi", RouteKind::Command, HandleGetDvrHdd, kGuest, true},
    {"/NetworkBk.cgi", RouteKind::NetworkBackup, nullptr, kGuest, true},
    {"/PTZReset.cgi", RouteKind::Command, HandlePtzReset, kNormal, true},
    {"/GetColor.cgi", RouteKind::Command, HandleGetColor, kGuest, true},
    {"/SetColor.cgi", RouteKind::Command, HandleSetColor, kHigh, true},
    {"/SyncTime.cgi", RouteKind::Command, HandleSyncTime, kSupervisor, true},
    {"/GetSearchList.cgi", RouteKind::Command, HandleGetSearchList, kGuest, true},
    {"/GetVersion.cgi", RouteKind::Command, HandleGetVersion, kGuest, true},
    {"/CancelNB.cgi", RouteKind::Command, HandleCancelNetworkBackup, kGuest, true},
    {"/GetDvrName.cgi", RouteKind::Command, HandleAccept, kGuest, true},
    {"/getDefaultLang.cgi", RouteKind::Command, HandleAccept, kGuest, true},
    {"/getIndexLang.cgi", RouteKind::Command, HandleAccept, kGuest, true},
    {"/OV9653Zoom.cgi", RouteKind::Command, HandleCameraZoom, kNormal, true},
    {"/OV9653Rotate.cgi", RouteKind::Command, HandleCameraRotate, kNormal, true},
    {"/ClearLog.cgi", RouteKind::Command, HandleClearLog, kSupervisor, true},
    {"/GetDvrDate.cgi", RouteKind::Command, HandleGetDvrDate, kGuest, true},
    {"/SetDvrDate.cgi", RouteKind::Command, HandleSetDvrDate, kSupervisor, true},
    {"/GetRecordSetting.cgi", RouteKind::Command, HandleGetRecordSetting, kGuest, true},
    {"/SetRecordSetting.cgi", RouteKind::Command, HandleSetRecordSetting, kSupervisor, true},
    {"/CancelUPFW.cgi", RouteKind::Command, HandleCancelUpgrade, kSupervisor, true},
    {"/SetBuzzer.cgi", RouteKind::Command, HandleAccept, kSupervisor, true},
    {"/SearchPlayBack.cgi", RouteKind::Command, HandleSearchPlayBack, kGuest, true},
    // Not in the client's command table: the streamed upload writes its own request.
    {"/UpgradeFW2.cgi", RouteKind::StreamedUpload, nullptr, kSupervisor, true},
};

} // namespace

const CommandRoute* FindCommandRoute(std::string_view path) {
    // The match is exact and case-sensitive, so "/login.cgi" or a path with its query string still
    // attached finds nothing.
    for (const CommandRoute& r : kRoutes) {
        if (path == r.path)
            return &r;
    }
    // Null tells the caller the path is unknown.
    return nullptr;
}

} // namespace sim
