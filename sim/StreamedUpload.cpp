/*
 * Receives the body of a firmware upload whose head has already been parsed. Bytes read together
 * with the head arrive in received; further reads continue until FILESIZE bytes are in, with an
 * FNV-1a checksum running over all of them. The finished part is recorded in DeviceState and
 * answered with "OK"; a bad parameter is answered with 400.
 */
#include "sim/StreamedUpload.h"

#include <algorithm>

#include "sim/CommandHandlers.h"
#include "sim/HttpReply.h"
#include "sim/ReplyWriter.h"
#include "sim/SocketIo.h"

namespace sim {

namespace {

constexpr int kUploadReadTimeoutMs = 45000; // the client pauses 2 to 3 s after the head, writes within 40 s

} // namespace

StreamedUploadResult ReceiveStreamedUpload(int fd, const HttpRequest& req, std::vector<uint8_t> received,
                                           DeviceState& state, const std::atomic<bool>& stop) {
    StreamedUploadResult result;
    // Either parameter absent or rejected by IntParam leads to a 400 reply.
    const auto size = IntParam(req, "FILESIZE", 1, static_cast<int>(kMaxFirmwarePart));
    const auto type = IntParam(req, "Type", 0, 255);
    if (!size || !type) {
        result.status = 400;
        WriteCommandReply(fd, CommandReply::Status(400), nullptr, stop);
        return result;
    }
    const size_t expected = static_cast<size_t>(*size);
    // Bytes beyond FILESIZE that came with the head are dropped, so the count and checksum cover
    // exactly the announced size.
    if (received.size() > expected)
        received.resize(expected);
    result.received = received.size();
    uint32_t checksum = Fnv1a(kFnvStart, received);
    uint8_t chunk[16384];
    while (result.received < expected) {
        // A read never asks past the expected total, so any later bytes stay in the socket.
        const long n = ReceiveSome(fd, chunk, std::min(sizeof chunk, expected - result.received), stop,
                                   kUploadReadTimeoutMs);
        // The result keeps status 0 and the partial count.
        if (n <= 0)
            return result; // the client went away or stalled: nothing to answer
        checksum = Fnv1a(checksum, std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
        result.received += static_cast<size_t>(n);
    }
    const bool reboot = IntParam(req, "REBOOT", 0, 1).value_or(0) == 1;
    state.AddFirmwarePart({*type, result.received, checksum, true, reboot});
    result.status = 200;
    WriteCommandReply(fd, CommandReply::Text("OK"), nullptr, stop);
    // The sessions are dropped only after the OK has been written.
    if (reboot)
        state.DropAllSessions();
    return result;
}

} // namespace sim
