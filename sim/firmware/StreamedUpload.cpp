/*
 * Receives one raw firmware part on the connection that carried its request head. It checks
 * FILESIZE and Type, then reads exactly that many bytes while hashing them. A planned stall or
 * drop cuts the read short at FaultOffset's byte and answers nothing. A planned status replaces
 * the success reply once the whole part is in. Only an unfaulted whole part is stored in
 * DeviceState and answered with "OK", and REBOOT=1 drops all sessions after that reply.
 */
#include "sim/firmware/StreamedUpload.h"

#include <algorithm>

#include "sim/CommandHandlers.h"
#include "sim/HttpReply.h"
#include "sim/ReplyWriter.h"
#include "sim/SocketIo.h"
#include "sim/firmware/FirmwareRules.h"

namespace sim {

namespace {

constexpr int kUploadReadTimeoutMs = 45000; // the client pauses 2 to 3 s after the head, writes within 40 s

} // namespace

StreamedUploadResult ReceiveStreamedUpload(int fd, const HttpRequest& req, std::vector<uint8_t> received,
                                           DeviceState& state, const std::vector<FaultSpec>& faults,
                                           int stallSeconds, const std::atomic<bool>& stop) {
    StreamedUploadResult result;
    const auto size = IntParam(req, "FILESIZE", 1, static_cast<int>(kMaxFirmwarePart));
    const auto type = IntParam(req, "Type", 0, StreamedLastType(state.Profile()));
    if (!size || !type) {
        result.status = 400;
        WriteCommandReply(fd, CommandReply::Status(400), nullptr, stop);
        return result;
    }
    const size_t expected = static_cast<size_t>(*size);
    // The count of parts already stored numbers this part, so the first part of an upload gets the
    // fault whose frame is 0.
    const std::optional<FaultSpec> fault = FirmwareFaultFor(faults, state.FirmwareParts().size());
    // Where a planned stall or drop strikes; past the end when none is planned.
    const size_t strikeAt = fault && fault->kind != FaultKind::Status && fault->kind != FaultKind::Refuse
                                ? FaultOffset(*fault, expected)
                                : expected + 1;
    // Bytes that came with the head may run past the part or past the strike point, and the extra
    // is discarded uncounted. Example: 5000 bytes arrived, FILESIZE is 4096 and a stall strikes at
    // 2048, so only 2048 bytes are kept and hashed.
    if (received.size() > expected)
        received.resize(expected);
    if (received.size() > strikeAt)
        received.resize(strikeAt);
    result.received = received.size();
    uint32_t checksum = Fnv1a(kFnvStart, received);
    uint8_t chunk[16384];
    while (result.received < expected) {
        // This is reached only when a stall or drop is planned, because otherwise strikeAt is
        // expected + 1 and the loop ends first.
        if (result.received >= strikeAt) {
            if (fault->kind == FaultKind::Stall)
                SleepUnlessStopped(stop, stallSeconds * 1000); // reads nothing more
            return result;                                   // a drop: the caller closes the connection
        }
        // No read crosses the strike byte, so the stall or drop happens at exactly that offset.
        const size_t want = std::min({sizeof chunk, expected - result.received, strikeAt - result.received});
        const long n = ReceiveSome(fd, chunk, want, stop, kUploadReadTimeoutMs);
        if (n <= 0)
            return result; // the client went away or stalled: nothing to answer
        checksum = Fnv1a(checksum, std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
        result.received += static_cast<size_t>(n);
    }
    if (fault && fault->kind == FaultKind::Status) {
        result.status = fault->value;
        WriteCommandReply(fd, CommandReply::Status(fault->value), nullptr, stop);
        return result;
    }
    const bool reboot = IntParam(req, "REBOOT", 0, 1).value_or(0) == 1;
    state.AddFirmwarePart({*type, std::to_string(*type), result.received, checksum, true, reboot});
    result.status = 200;
    WriteCommandReply(fd, CommandReply::Text("OK"), nullptr, stop);
    if (reboot)
        state.DropAllSessions();
    return result;
}

} // namespace sim
