// The device's side of "/UpgradeFW2.cgi": the part's raw bytes ("FILESIZE"
// of them, no Content-Length) follow the request head on the same connection.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/DeviceState.h"
#include "sim/HttpRequest.h"
#include "sim/SimOptions.h"

namespace sim {

struct StreamedUploadResult {
    int status = 0;      // 200, 400, a planned refusal, or 0 when nothing was answered
    size_t received = 0; // bytes of the part received
};

// received: bytes that came with the head. Replies itself; a whole part is
// added to the device's firmware parts, and "REBOOT" = 1 reboots it after the
// reply. faults: the firmware faults in force; a stall holds the connection
// unread for at most stallSeconds.
StreamedUploadResult ReceiveStreamedUpload(int fd, const HttpRequest& req, std::vector<uint8_t> received,
                                           DeviceState& state, const std::vector<FaultSpec>& faults,
                                           int stallSeconds, const std::atomic<bool>& stop);

} // namespace sim
