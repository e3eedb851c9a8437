/*
 * Records every request the simulated device receives, under one mutex. Add numbers each record
 * from 1, appends it as a redacted JSON line to an optional file, trims the in-memory list and
 * wakes waiters. WaitFor scans that same list for tests. FormatLogLine hides Password and Cookie
 * values, configuration-section bodies and the discovery password bytes, and shows other bodies as
 * hex up to a limit.
 */
#include "sim/RequestLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace sim {

namespace {

// Hex output stops after this many bytes; a longer body also gets "bodyCut":true.
constexpr size_t kMaxLoggedBodyBytes = 512;
constexpr size_t kMaxRecords = 20000; // the oldest half goes when a long run reaches it
const char* const kRedacted = "***";

bool IsSecretParam(const std::string& name) {
    return name == "Password" || name == "Cookie";
}

bool IsSectionBody(const RequestRecord& r) {
    return r.path == "/SetSysCfg.cgi";
}

// Discovery datagrams carry a password at bytes 40..55.
bool IsDiscovery(const RequestRecord& r) {
    return r.method == "UDP";
}
constexpr size_t kDiscoveryPasswordOffset = 40;
constexpr size_t kDiscoveryPasswordSize = 16;

std::string Hex(const std::vector<uint8_t>& bytes, size_t limit) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Each byte becomes two lowercase digits, e.g. {0x0A, 0xFF} gives "0aff"; bytes past limit are
    // dropped.
    const size_t n = bytes.size() < limit ? bytes.size() : limit;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

} // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out += "\"";
    return out;
}

std::string FormatLogLine(const RequestRecord& r) {
    std::string line = "{\"seq\":" + std::to_string(r.sequence) + ",\"peer\":" + JsonString(r.peer) +
                       ",\"method\":" + JsonString(r.method) + ",\"path\":" + JsonString(r.path) +
                       ",\"params\":[";
    for (size_t i = 0; i < r.params.size(); ++i) {
        if (i)
            line += ",";
        const auto& [name, value] = r.params[i];
        line += '[';
        line += JsonString(name);
        line += ',';
        // Redaction goes by exact parameter name only; the stored record keeps the real value.
        line += JsonString(IsSecretParam(name) ? kRedacted : value);
        line += ']';
    }
    line += "],\"headers\":[";
    for (size_t i = 0; i < r.headerLines.size(); ++i) {
        if (i)
            line += ",";
        line += JsonString(r.headerLines[i]);
    }
    line += "],\"bodyLength\":" + std::to_string(r.body.size());
    // The section body is replaced whatever its size, and the check below keeps bodyCut off for
    // it.
    if (IsSectionBody(r))
        line += ",\"body\":\"***\"";
    else if (IsDiscovery(r) && r.body.size() >= kDiscoveryPasswordOffset + kDiscoveryPasswordSize) {
        // Masks a copy so the stored record stays unredacted for tests; bytes 40..55 become 0x2A
        // before the hex is made.
        std::vector<uint8_t> shown = r.body;
        std::fill(shown.begin() + kDiscoveryPasswordOffset,
                  shown.begin() + kDiscoveryPasswordOffset + kDiscoveryPasswordSize, 0x2A);
        line += ",\"body\":\"" + Hex(shown, kMaxLoggedBodyBytes) + "\"";
    } else if (!r.body.empty())
        line += ",\"body\":\"" + Hex(r.body, kMaxLoggedBodyBytes) + "\"";
    if (r.body.size() > kMaxLoggedBodyBytes && !IsSectionBody(r))
        line += ",\"bodyCut\":true";
    line += ",\"status\":" + std::to_string(r.status) + "}";
    return line;
}

RequestLog::~RequestLog() {
    if (m_file)
        std::fclose(m_file);
}

bool RequestLog::OpenFile(const std::string& path) {
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    // Append mode keeps earlier lines. If the open fails, m_file stays null and later records live
    // only in memory.
    m_file = std::fopen(path.c_str(), "a");
    return m_file != nullptr;
}

void RequestLog::Add(RequestRecord record) {
    std::lock_guard lock(m_mutex);
    // The sequence is assigned under the lock, so file order matches the numbering; any sequence
    // the caller set is overwritten.
    record.sequence = m_next++;
    if (m_file) {
        const std::string line = FormatLogLine(record);
        std::fprintf(m_file, "%s\n", line.c_str());
        // Flushing each line keeps the file complete up to the last request even if the process
        // stops abruptly.
        std::fflush(m_file);
    }
    // On reaching 20000 records, the oldest 10000 go before the new one is added, leaving 10001.
    // Sequence numbers keep climbing, so a WaitFor may miss a record that has already been
    // dropped.
    if (m_records.size() >= kMaxRecords)
        m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(kMaxRecords / 2));
    m_records.push_back(std::move(record));
    m_added.notify_all();
}

std::optional<RequestRecord> RequestLog::WaitFor(std::string_view path, int timeoutMs,
                                                 uint64_t afterSequence) {
    std::unique_lock lock(m_mutex);
    std::optional<RequestRecord> found;
    // The predicate runs once before any waiting and again on each wake-up; it takes the first
    // match in list order. On timeout, found stays empty.
    m_added.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const auto& r : m_records) {
            if (r.sequence > afterSequence && r.path == path) {
                found = r;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<RequestRecord> RequestLog::Records() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers read it without holding the lock.
    return m_records;
}

std::vector<std::string> RequestLog::Lines() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    out.reserve(m_records.size());
    for (const auto& r : m_records)
        out.push_back(FormatLogLine(r));
    return out;
}

void RequestLog::Clear() {
    std::lock_guard lock(m_mutex);
    // Only the memory is emptied; the file keeps its lines and m_next keeps counting.
    m_records.clear();
}

} // namespace sim
