/*
 * Serves one network-backup connection. A process-wide list of running backups, guarded by
 * g_runningLock, admits one backup per DeviceState and gives the cancel handler a flag to raise.
 * The request's date and size parameters set up a RecordingSpan. Its bytes are cut into 2048-byte
 * data blocks, which are gathered into large sends or sent one per send when pacing, a fault or a
 * callback watches them. The stream ends with a block the client skips and an end block;
 * StreamOpened and StreamClosed bracket the data phase.
 */
#include "sim/backup/NetworkBackupStream.h"

#include "sim/SocketIo.h"
#include "sim/backup/RecordingSpan.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

namespace sim {

namespace {

constexpr uint32_t kTypeEnd = 1;
constexpr uint32_t kTypeData = 3;
constexpr uint32_t kTypeBusy = 6;
constexpr size_t kBlockSize = 2048;
// This time-out bounds each whole gathered send, not each block.
constexpr int kSendTimeoutMs = 30000;
// Blocks go out together in sends of about this size, unless the pace, a
// fault or a test watches them one by one.
constexpr size_t kGatherBytes = 64 * 1024;

// The backups running now, so that "/CancelNB.cgi" can reach them and a
// second one is told busy.
struct Running {
    const DeviceState* device;
    std::string session;
    // HandleCancelNetworkBackup sets this under the lock, and the serving thread reads it without
    // the lock.
    std::atomic<bool> cancel{false};
};
std::mutex g_runningLock;
// A list keeps each entry's iterator valid while other backups are added or removed.
std::list<Running> g_running;

// Ties registration to scope: the destructor erases the entry, so every return from
// ServeNetworkBackup leaves the list.
class RunningEntry {
  public:
    // Registers the backup unless the device already runs one.
    RunningEntry(const DeviceState* device, const std::string& session) {
        std::lock_guard lock(g_runningLock);
        for (const Running& r : g_running) {
            // A backup already running on this device leaves the entry unregistered, and the
            // caller answers busy.
            if (r.device == device)
                return;
        }
        // The entry is default-constructed in place because the atomic cannot be copied; its
        // fields are filled under the same lock.
        m_it = g_running.emplace(g_running.end());
        m_it->device = device;
        m_it->session = session;
        m_registered = true;
    }
    ~RunningEntry() {
        if (m_registered) {
            std::lock_guard lock(g_runningLock);
            g_running.erase(m_it);
        }
    }
    bool Registered() const { return m_registered; }
    // An unregistered entry never reports cancelled and never touches m_it.
    bool Cancelled() const { return m_registered && m_it->cancel.load(); }

  private:
    std::list<Running>::iterator m_it;
    bool m_registered = false;
};

// Appends a block (header and data) to the bytes gathered for sending.
void AppendBlock(std::vector<uint8_t>& wire, uint32_t type, const uint8_t* data, uint32_t length,
                 uint32_t announced) {
    const size_t at = wire.size();
    // The header is little-endian, announced length first. For example, announced 2048 with type 3
    // gives 00 08 00 00 03 00 00 00. The announced length can differ from the bytes carried.
    wire.resize(at + 8 + size_t(length));
    for (size_t i = 0; i < 4; ++i) {
        wire[at + i] = uint8_t(announced >> (8 * i));
        wire[at + 4 + i] = uint8_t(type >> (8 * i));
    }
    if (length > 0)
        std::memcpy(wire.data() + at + 8, data, length);
}

// Sends what was gathered and empties it.
bool SendGathered(int fd, std::vector<uint8_t>& wire, const std::atomic<bool>& stop) {
    const bool ok = SendAll(fd, wire.data(), wire.size(), stop, kSendTimeoutMs);
    // The buffer is emptied even when the send fails.
    wire.clear();
    return ok;
}

} // namespace

NetworkBackupResult ServeNetworkBackup(int fd, const HttpRequest& request, const Session& session,
                                       DeviceState& state, const SimOptions& options,
                                       const std::optional<FaultSpec>& fault, const std::atomic<bool>& stop) {
    NetworkBackupResult result;
    std::vector<uint8_t> wire;
    RunningEntry entry(&state, session.id);
    // The busy block goes out without StreamOpened, and its send result is not checked.
    if (!entry.Registered() || (fault && fault->kind == FaultKind::Busy)) {
        result.busy = true;
        AppendBlock(wire, kTypeBusy, nullptr, 0, 0);
        SendGathered(fd, wire, stop);
        return result;
    }
    state.StreamOpened(session.id);

    // A channel the model does not have, or a request it cannot read, holds no recording.
    const int channels = state.Profile().channels;
    const auto year = IntParam(request, "Year", 2000, 2255);
    const auto month = IntParam(request, "Month", 1, 12);
    const auto day = IntParam(request, "Day", 1, 31);
    const auto hour = IntParam(request, "Hour", 0, 23);
    const auto minute = IntParam(request, "Minute", 0, 59);
    const auto second = IntParam(request, "Second", 0, 59);
    const auto disk = IntParam(request, "Num", 0, 255);
    const auto channel = IntParam(request, "CH", 0, channels - 1);
    const auto size = IntParam(request, "Size", 1, 500);
    uint64_t limit = 0;
    RecordingStart start;
    // Any missing or rejected parameter leaves limit at 0, so no span bytes are sent, only the
    // closing blocks.
    if (year && month && day && hour && minute && second && disk && channel && size) {
        start = {*year, *month, *day, *hour, *minute, *second};
        // Size is in MiB: Size 3 gives 3 << 20 = 3145728 bytes, capped at backupLimitBytes.
        limit = std::min<uint64_t>(uint64_t(*size) << 20, options.backupLimitBytes);
    }

    RecordingSpan span(channel.value_or(0), start, limit);
    std::vector<uint8_t> pending;
    // A Close fault drops the connection after value bytes, or after half the limit when value is
    // not positive.
    const uint64_t dropAfter = fault && fault->kind == FaultKind::Close
                                   ? (fault->value > 0 ? uint64_t(fault->value) : limit / 2)
                                   : 0;
    bool longerSent = false;
    // Gathering is used only when no fault, callback or pace needs to see each block.
    const bool gather = !fault && !options.backupBlockSent && options.backupBytesPerSecond == 0;
    uint64_t gathered = 0; // data bytes gathered and not yet sent
    const auto begin = std::chrono::steady_clock::now();
    bool ok = true;
    while (ok && limit > 0) {
        // Next appends whole pieces, so pending can exceed one block; the surplus carries over to
        // the next pass.
        while (pending.size() < kBlockSize && span.Next(pending)) {
        }
        if (pending.empty())
            break;
        if (entry.Cancelled() || stop.load()) {
            result.cancelled = true;
            ok = false;
            break;
        }
        // The oversized block of 0x5A bytes goes out once, after the first data has gone, and is
        // not counted. Continue keeps pending for the next pass.
        if (fault && fault->kind == FaultKind::Longer && !longerSent && result.dataBytes > 0) {
            // A block the client's buffer cannot take.
            const uint32_t length = fault->value > 0 ? uint32_t(fault->value) : 4096;
            std::vector<uint8_t> big(length, 0x5A);
            longerSent = true;
            AppendBlock(wire, kTypeData, big.data(), length, length);
            ok = SendGathered(fd, wire, stop);
            continue;
        }
        const uint32_t n = uint32_t(std::min(pending.size(), kBlockSize));
        AppendBlock(wire, kTypeData, pending.data(), n, n);
        pending.erase(pending.begin(), pending.begin() + n);
        gathered += n;
        // While gathering, 32 blocks of 2056 bytes are sent together: 31 reach only 63736 bytes,
        // and the 32nd passes 65536.
        if (gather && wire.size() < kGatherBytes)
            continue;
        ok = SendGathered(fd, wire, stop);
        result.dataBytes += gathered;
        gathered = 0;
        if (options.backupBlockSent)
            options.backupBlockSent(result.dataBytes);
        if (dropAfter > 0 && result.dataBytes >= dropAfter) {
            ok = false; // the connection drops mid-stream
            break;
        }
        if (options.backupBytesPerSecond > 0) {
            // Each send's due time follows from the bytes sent. For example, at 1000000 bytes/s,
            // 2048 bytes are due 2048 µs after begin, so the wait is the remaining whole
            // milliseconds.
            const auto due =
                begin + std::chrono::microseconds(result.dataBytes * 1000000 / options.backupBytesPerSecond);
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
            // A stop during the pause ends the stream without an end block.
            if (wait.count() > 0 && !SleepUnlessStopped(stop, int(wait.count())))
                ok = false;
        }
    }
    if (ok) {
        // Another type between the data and the end: the client skips it.
        AppendBlock(wire, 0x55, nullptr, 0, 16);
        AppendBlock(wire, kTypeEnd, nullptr, 0, 0);
        // Blocks still gathered, under 64 KiB, leave with the closing blocks and count only if
        // that send succeeds.
        result.ended = SendGathered(fd, wire, stop);
        if (result.ended)
            result.dataBytes += gathered;
    }
    // Reached on every path that called StreamOpened.
    state.StreamClosed(session.id);
    return result;
}

CommandReply HandleCancelNetworkBackup(CommandContext& ctx) {
    std::lock_guard lock(g_runningLock);
    for (Running& r : g_running) {
        // Only backups of this device started by the asking session are flagged; without a session
        // nothing is flagged, and 200 is returned either way.
        if (r.device == &ctx.state && ctx.session && r.session == ctx.session->id)
            r.cancel = true;
    }
    return CommandReply::Status(200);
}

} // namespace sim
