/*
 * Holds the fault list under one mutex and parses the command-line texts that fill it. Set
 * replaces the list and restarts the per-path request counts, so ForCommand numbers each path's
 * requests from 1 again. ForStream and ForFirmware copy out the entries for their target.
 * ParseFaultSpec checks a spec's kind against the kKinds table for its target. ParseEventSpec
 * turns event texts into frame ranges, and EventBitsAt ORs the bits present at a given frame.
 */
#include "sim/FaultPlan.h"

#include <charconv>

namespace sim {

namespace {

// One row per fault name, saying which targets it may be used on. forStream covers target
// "stream", forCommand covers a command path or "*", and forFirmware covers the firmware target.
// forBackup lets a kind that is not for commands still be used on "/NetworkBk.cgi".
struct KindName {
    const char* name;
    FaultKind kind;
    bool forStream;
    bool forCommand;
    bool forFirmware = false;
    bool forBackup = false; // "/NetworkBk.cgi" only among the commands
};

// ParseFaultSpec looks names up here by exact match. For example, "busy" is accepted only with
// target "/NetworkBk.cgi", and "headclose" only with the firmware target.
constexpr KindName kKinds[] = {
    {"status", FaultKind::Status, false, true, true},
    {"closemidbody", FaultKind::CloseMidBody, false, true},
    {"stall", FaultKind::Stall, true, true, true},
    {"longer", FaultKind::Longer, false, true},
    {"shorter", FaultKind::Shorter, false, true},
    {"split", FaultKind::Split, true, true},
    {"junk", FaultKind::Junk, true, false},
    {"app0", FaultKind::App0Jpeg, true, false},
    {"oversize", FaultKind::Oversize, true, false},
    {"sizechange", FaultKind::SizeChange, true, false},
    {"close", FaultKind::Close, true, false, true, true},
    {"busy", FaultKind::Busy, false, false, false, true},
    {"bareext", FaultKind::BareExtension, true, false},
    {"headclose", FaultKind::CloseAfterHead, false, false, true},
    {"nosession", FaultKind::NoSessionId, false, true},
    {"noreply", FaultKind::NoReply, false, true},
    {"reset", FaultKind::Reset, false, true},
    {"garbage", FaultKind::Garbage, false, true},
};

// Accepts decimal, or hex after "0x"/"0X", and the whole text must be consumed: "12a" and "" fail.
// "0x" alone is too short to count as a prefix, so it is read as decimal and fails on the 'x'.
// Callers reject negative results themselves.
bool ParseNumber(std::string_view s, long long& out) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    if (s.empty())
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

// Because the counts are cleared, a fault with @N refers to the Nth request of its path after this
// call.
void FaultPlan::Set(std::vector<FaultSpec> faults) {
    std::lock_guard lock(m_mutex);
    m_faults = std::move(faults);
    m_requestCounts.clear();
}

std::vector<FaultSpec> FaultPlan::All() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

// Every request is counted, even when no fault matches, so @N follows all requests of that path; a
// "*" fault is counted per path, not across paths. The first matching entry in list order wins,
// and frame 0 matches every request. With "/Login.cgi:status=500@2", the first login gets nothing,
// the second gets the status fault and the third gets nothing again.
std::optional<FaultSpec> FaultPlan::ForCommand(std::string_view path) {
    std::lock_guard lock(m_mutex);
    const uint32_t nth = ++m_requestCounts[std::string(path)];
    for (const FaultSpec& f : m_faults) {
        if ((f.target == path || f.target == "*") && (f.frame == 0 || f.frame == nth))
            return f;
    }
    return std::nullopt;
}

// Returns copies, so callers can use them without holding the lock.
std::vector<FaultSpec> FaultPlan::ForFirmware() const {
    std::lock_guard lock(m_mutex);
    std::vector<FaultSpec> out;
    for (const FaultSpec& f : m_faults) {
        if (f.target == kFirmwareFaultTarget)
            out.push_back(f);
    }
    return out;
}

std::vector<FaultSpec> FaultPlan::ForStream() const {
    std::lock_guard lock(m_mutex);
    std::vector<FaultSpec> out;
    for (const FaultSpec& f : m_faults) {
        if (f.target == "stream")
            out.push_back(f);
    }
    return out;
}

// The target is everything before the last colon. It must be "stream", the firmware target, "*" or
// a path starting with '/'. "@FRAME" is stripped first, then "=VALUE". Tracing
// "stream:stall=2000@40" gives target "stream" and frame 40; the rest "stall=2000" gives value
// 2000 and kind Stall, which is allowed on the stream.
std::optional<FaultSpec> ParseFaultSpec(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    FaultSpec spec;
    spec.target = std::string(text.substr(0, colon));
    const bool stream = spec.target == "stream";
    const bool firmware = spec.target == kFirmwareFaultTarget;
    const bool backup = spec.target == "/NetworkBk.cgi";
    if (!stream && !firmware && spec.target != "*" && spec.target.front() != '/')
        return std::nullopt;
    std::string_view rest = text.substr(colon + 1);
    const size_t at = rest.find('@');
    if (at != std::string_view::npos) {
        long long frame = 0;
        if (!ParseNumber(rest.substr(at + 1), frame) || frame < 0 || frame > 0xFFFFFFFFll)
            return std::nullopt;
        spec.frame = static_cast<uint32_t>(frame);
        rest = rest.substr(0, at);
    }
    const size_t eq = rest.find('=');
    const std::string_view kindName = rest.substr(0, eq);
    if (eq != std::string_view::npos) {
        long long v = 0;
        if (!ParseNumber(rest.substr(eq + 1), v) || v < 0 || v > 100000)
            return std::nullopt;
        spec.value = static_cast<int>(v);
    }
    for (const KindName& k : kKinds) {
        if (kindName == k.name) {
            // The firmware target looks only at forFirmware and the stream only at forStream. Any
            // other target needs forCommand, or forBackup when the target is "/NetworkBk.cgi".
            if (firmware ? !k.forFirmware
                         : (stream && !k.forStream) || (!stream && !k.forCommand && !(backup && k.forBackup)))
                return std::nullopt;
            // A status fault needs a value from 100 to 999.
            if (k.kind == FaultKind::Status && (spec.value < 100 || spec.value > 999))
                return std::nullopt;
            // nosession is allowed only on "/Login.cgi", with a value of at most 1.
            if (k.kind == FaultKind::NoSessionId && (spec.target != "/Login.cgi" || spec.value > 1))
                return std::nullopt;
            spec.kind = k.kind;
            return spec;
        }
    }
    return std::nullopt;
}

// The first two colons split kind, bits and range, and the range must contain a '-'. Bits must fit
// 16 bits, and the range must satisfy from <= to <= 0xFFFFFFFF.
std::optional<StreamEvent> ParseEventSpec(std::string_view text) {
    const size_t c1 = text.find(':');
    if (c1 == std::string_view::npos)
        return std::nullopt;
    const size_t c2 = text.find(':', c1 + 1);
    if (c2 == std::string_view::npos)
        return std::nullopt;
    const std::string_view kind = text.substr(0, c1);
    StreamEvent ev;
    if (kind == "alarm")
        ev.kind = EventKind::Alarm;
    else if (kind == "motion")
        ev.kind = EventKind::Motion;
    else if (kind == "videoloss")
        ev.kind = EventKind::VideoLoss;
    else if (kind == "backup")
        ev.kind = EventKind::NetworkBackup;
    else
        return std::nullopt;
    long long bits = 0, from = 0, to = 0;
    const std::string_view range = text.substr(c2 + 1);
    const size_t dash = range.find('-');
    if (!ParseNumber(text.substr(c1 + 1, c2 - c1 - 1), bits) || bits < 0 || bits > 0xFFFF ||
        dash == std::string_view::npos || !ParseNumber(range.substr(0, dash), from) ||
        !ParseNumber(range.substr(dash + 1), to) || from < 0 || to < from || to > 0xFFFFFFFFll)
        return std::nullopt;
    ev.bits = static_cast<uint16_t>(bits);
    ev.fromFrame = static_cast<uint32_t>(from);
    ev.toFrame = static_cast<uint32_t>(to);
    return ev;
}

// Ranges are half-open: "alarm:0x1:10-20" covers frames 10 to 19. Alarm 0x1 over 10-20 plus alarm
// 0x4 over 15-30 gives 0x5 at frame 16 and 0x4 at frame 20. For NetworkBackup each matching event
// adds only bit 1, so the result is 0 or 1.
uint16_t EventBitsAt(const std::vector<StreamEvent>& events, EventKind kind, uint32_t frame) {
    uint16_t bits = 0;
    for (const StreamEvent& e : events) {
        if (e.kind == kind && frame >= e.fromFrame && frame < e.toFrame)
            bits = static_cast<uint16_t>(bits | (kind == EventKind::NetworkBackup ? 1 : e.bits));
    }
    return bits;
}

} // namespace sim
