// The simulator's request log: every request the device received, in order.
// Tests read the records unredacted; the log lines (JSON, one a request) and
// the log file redact "Password", "Cookie" and configuration-section bodies.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

struct RequestRecord {
    uint64_t sequence = 0;
    std::string peer;
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> headerLines;
    std::vector<uint8_t> body;
    int status = 0; // the status replied; 0 for the live stream (no reply header)
};

// One JSON line (no line end) for a record, secrets redacted.
std::string FormatLogLine(const RequestRecord& record);

// JSON string literal with quotes; bytes outside printable ASCII as \u00XX.
std::string JsonString(const std::string& text);

class RequestLog {
  public:
    RequestLog() = default;
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Appends lines to a file as well; false when it cannot be opened.
    bool OpenFile(const std::string& path);
    void Add(RequestRecord record);
    std::vector<RequestRecord> Records() const;
    std::vector<std::string> Lines() const;
    void Clear();
    // The first record of a path with a sequence number above afterSequence,
    // waiting up to timeoutMs for it to come.
    std::optional<RequestRecord> WaitFor(std::string_view path, int timeoutMs, uint64_t afterSequence = 0);

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_added;
    std::vector<RequestRecord> m_records;
    uint64_t m_next = 1;
    std::FILE* m_file = nullptr;
};

} // namespace sim
