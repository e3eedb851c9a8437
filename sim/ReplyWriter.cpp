#include "sim/ReplyWriter.h"

#include <sys/socket.h>

#include <string>

#include "sim/HttpReply.h"
#include "sim/SocketIo.h"

namespace sim {

namespace {

constexpr int kSplitPauseMs = 30;
constexpr size_t kDefaultExtraBytes = 16;

} // namespace

void WriteCommandReply(int fd, const CommandReply& reply, const FaultSpec* fault,
                       const std::atomic<bool>& stop) {
    std::vector<uint8_t> body = reply.body;
    const FaultKind kind = fault ? fault->kind : FaultKind::Status;
    if (fault && kind == FaultKind::Longer) {
        body.resize(body.size() + (fault->value > 0 ? static_cast<size_t>(fault->value) : kDefaultExtraBytes),
                    'Z');
    } else if (fault && kind == FaultKind::Shorter) {
        body.resize(body.size() / 2);
    } else if (fault && kind == FaultKind::CloseMidBody) {
        // The whole length announced, half the body sent, then the connection closes.
        if (body.empty())
            body.assign(32, 0);
        const std::string head = FormatReplyHead(reply.status, body.size());
        std::vector<uint8_t> bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(body.size() / 2));
        SendAll(fd, bytes.data(), bytes.size(), stop, kReplyTimeoutMs);
        return;
    } else if (fault && kind == FaultKind::NoReply) {
        return; // the connection closes once the command is served
    } else if (fault && kind == FaultKind::Reset) {
        // Disconnecting a connected TCP socket aborts it: the peer gets a reset.
        sockaddr unspecified{};
        unspecified.sa_family = AF_UNSPEC;
        ::connect(fd, &unspecified, sizeof unspecified);
        return;
    } else if (fault && kind == FaultKind::Garbage) {
        // No status line: bytes without a space, then the blank line that ends a head.
        const std::string bytes = std::string(24, '\xA5') + "\r\n\r\n";
        SendAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), stop, kReplyTimeoutMs);
        return;
    } else if (fault && kind == FaultKind::CloseMidHead) {
        // The status line and a part of the headers, never the blank line.
        const std::string head = FormatReplyHead(reply.status, body.size());
        SendAll(fd, reinterpret_cast<const uint8_t*>(head.data()), head.size() / 2, stop, kReplyTimeoutMs);
        return;
    } else if (fault && kind == FaultKind::Split) {
        // Three writes with pauses, the first two inside the head.
        const std::vector<uint8_t> bytes = FormatReply(reply.status, body);
        const size_t a = bytes.size() / 5, b = bytes.size() / 3;
        if (SendAll(fd, bytes.data(), a, stop, kReplyTimeoutMs) && SleepUnlessStopped(stop, kSplitPauseMs) &&
            SendAll(fd, bytes.data() + a, b - a, stop, kReplyTimeoutMs) &&
            SleepUnlessStopped(stop, kSplitPauseMs))
            SendAll(fd, bytes.data() + b, bytes.size() - b, stop, kReplyTimeoutMs);
        return;
    }
    const std::vector<uint8_t> bytes = FormatReply(reply.status, body);
    SendAll(fd, bytes.data(), bytes.size(), stop, kReplyTimeoutMs);
}

} // namespace sim
