// The device's side of the network backup: "/NetworkBk.cgi" answers, on its
// own connection and without a status line, a stream of 8-byte block headers
// (u32 length, u32 type: 3 data, 1 end, 6 busy) carrying a recording span of
// the asked channel; "/CancelNB.cgi" stops the session's running backups.
// One backup runs at a time: another one asked meanwhile is told busy.
#pragma once

#include "sim/CommandHandlers.h"
#include "sim/DeviceState.h"
#include "sim/HttpRequest.h"
#include "sim/SimOptions.h"

#include <atomic>
#include <optional>

namespace sim {

struct NetworkBackupResult {
    uint64_t dataBytes = 0; // recording bytes sent in data blocks
    bool ended = false;     // the end block went out
    bool busy = false;
    bool cancelled = false;
};

// Serves one backup connection. fault: the fault in force for the path
// (busy, close=N bytes, longer=N are understood here).
NetworkBackupResult ServeNetworkBackup(int fd, const HttpRequest& request, const Session& session,
                                       DeviceState& state, const SimOptions& options,
                                       const std::optional<FaultSpec>& fault, const std::atomic<bool>& stop);

CommandReply HandleCancelNetworkBackup(CommandContext& ctx);

} // namespace sim
