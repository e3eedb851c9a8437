// The device's event log: 32-byte entries (event bits, two-digit date and
// time, channel or alarm inputs, user name, DDNS result), read over
// "/Getlog.cgi" as a count and then page by page from the newest page back,
// and emptied by "/ClearLog.cgi". Safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/ModelProfile.h"

namespace sim {

inline constexpr size_t kLogEntrySize = 32;
inline constexpr int kLogPageEntries = 30; // a page of fewer entries is the oldest
inline constexpr int kMaxLogEntries = 100000;

struct LogEntry {
    uint32_t eventId = 0;
    uint8_t year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    uint8_t alarmInput = 0;
    std::string user; // at most 16 bytes go on the wire
    uint8_t ddnsResult = 0;

    std::array<uint8_t, kLogEntrySize> Bytes() const;
};

// The event bits a family's firmware writes into its log.
std::vector<uint32_t> LogEventCodes(ModelFamily family);
// count entries, oldest first, every event code of the family in turn, one
// every 17 minutes from 2026-12-01 on, with an occasional entry the client
// never lists (0xFFFF) and one of two bits.
std::vector<LogEntry> MakeEventLog(const ModelProfile& profile, int count);

class EventLog {
  public:
    EventLog(const ModelProfile& profile, int count);

    // COUNT reply value: the entries held, plus the skew a test set.
    int CountReported();
    // STATE=LAST: the newest page; STATE=PRE: the page before the one sent
    // last to this session (empty once the oldest was sent, or before a LAST).
    // Entries newest first.
    std::vector<uint8_t> Page(const std::string& sessionId, bool last);
    void Clear();

    // Test controls.
    void SetEntries(std::vector<LogEntry> entries); // oldest first
    void SetCountSkew(int skew); // the count reply claims this many more (or fewer) entries
    size_t Size();

  private:
    std::mutex m_mutex;
    std::vector<LogEntry> m_entries;        // oldest first
    std::map<std::string, size_t> m_cursor; // per session: end of the next PRE page
    int m_countSkew = 0;
};

} // namespace sim
