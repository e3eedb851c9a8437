// The device's CGI commands. Each handler reads the parsed request and the
// device state and returns the reply; the command table maps paths to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/DeviceState.h"
#include "sim/FaultPlan.h"
#include "sim/HttpRequest.h"

namespace sim {

struct CommandReply {
    int status = 200;
    std::vector<uint8_t> body;
    bool rebootAfterReply = false;
    // A fault of the command: the device takes no connection for this long,
    // from before its reply is written.
    int refuseConnectionsMs = 0;
    // A fault of the command: no reply, the connection held open or dropped.
    enum class Afterwards { Reply, Hold, Drop } afterwards = Afterwards::Reply;

    static CommandReply Text(const std::string& text) {
        return CommandReply{200, std::vector<uint8_t>(text.begin(), text.end()), false};
    }
    static CommandReply Status(int status) { return CommandReply{status, {}, false}; }
};

struct CommandContext {
    const HttpRequest& request;
    DeviceState& state;
    const std::optional<Session>& session; // set for every command but the login
    uint32_t peerAddress;                  // IPv4, first octet in the highest byte
    const FaultPlan* faults = nullptr;     // the faults in force
    const FaultSpec* fault = nullptr;      // the fault that bends this request, if any
};

using CommandHandler = CommandReply (*)(CommandContext&);

// Login and device information.
CommandReply HandleLogin(CommandContext& ctx);
CommandReply HandleDeviceInfo(CommandContext& ctx);
// Configuration sections and reboot.
CommandReply HandleGetSysCfg(CommandContext& ctx);
CommandReply HandleSetSysCfg(CommandContext& ctx);
CommandReply HandleReboot(CommandContext& ctx);
// Picture and channel.
CommandReply HandleSetChannel(CommandContext& ctx);
CommandReply HandleSetResolution(CommandContext& ctx);
CommandReply HandleSetQuality(CommandContext& ctx);
CommandReply HandleGetColor(CommandContext& ctx);
CommandReply HandleSetColor(CommandContext& ctx);
// Keys, PTZ and the camera.
CommandReply HandleRs485Command(CommandContext& ctx);
CommandReply HandlePtzReset(CommandContext& ctx);
CommandReply HandleSetRetr(CommandContext& ctx);
CommandReply HandleCameraZoom(CommandContext& ctx);
CommandReply HandleCameraRotate(CommandContext& ctx);
// Firmware.
CommandReply HandleUpgradeFw(CommandContext& ctx);
CommandReply HandleCancelUpgrade(CommandContext& ctx);
CommandReply HandleGetVersion(CommandContext& ctx);
// Clock: the operator's date and time, or the SNTP server and zone.
CommandReply HandleSyncTime(CommandContext& ctx);
// Event log, disks, recording search list and playback search.
CommandReply HandleGetLog(CommandContext& ctx);
CommandReply HandleClearLog(CommandContext& ctx);
CommandReply HandleGetDvrHdd(CommandContext& ctx);
CommandReply HandleGetSearchList(CommandContext& ctx);
CommandReply HandleSearchPlayBack(CommandContext& ctx);
// Paths the device knows but the simulator does not model yet: 200, empty body.
CommandReply HandleAccept(CommandContext& ctx);

// Reads a decimal parameter in [lo, hi]; nothing when missing or out of range.
std::optional<int> IntParam(const HttpRequest& request, const char* name, int lo, int hi);

} // namespace sim
