/*
 * Builds and serves a synthetic event log. MakeEventLog lays out entries oldest first, 17 minutes
 * apart, cycling through the family's codes, and Bytes packs an entry into its 32-byte
 * little-endian wire form. EventLog guards the entries and a per-session cursor with one mutex.
 * LAST sets the cursor to the newest page, and each PRE walks it back one page. Clear and
 * SetEntries forget every cursor.
 */
#include "sim/search/EventLog.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

constexpr uint32_t kNeverListed = 0xFFFF;

// 2026-12-01 00:00 plus minutes, calendar-correct for December and January.
void StampAt(LogEntry& e, int minutes) {
    // Days past the 31st roll into month 1 of the next year. Example: 44640 minutes is day 31,
    // which becomes day 1; any later overflow only wraps through day % 31.
    int day = minutes / (24 * 60);
    int month = 12, year = 26;
    if (day >= 31) {
        day -= 31;
        month = 1;
        year = 27;
    }
    e.year = uint8_t(year);
    e.month = uint8_t(month);
    e.day = uint8_t(day % 31 + 1);
    e.hour = uint8_t(minutes / 60 % 24);
    e.minute = uint8_t(minutes % 60);
    // The second is scattered from the minute count rather than elapsed: minute 17 gives 119 % 60
    // = 59.
    e.second = uint8_t(minutes * 7 % 60);
}

} // namespace

std::array<uint8_t, kLogEntrySize> LogEntry::Bytes() const {
    std::array<uint8_t, kLogEntrySize> b{};
    b[0] = uint8_t(eventId);
    b[1] = uint8_t(eventId >> 8);
    b[2] = uint8_t(eventId >> 16);
    b[3] = uint8_t(eventId >> 24);
    b[4] = year;
    b[5] = month;
    b[6] = day;
    b[7] = hour;
    b[8] = minute;
    b[9] = second;
    b[10] = alarmInput;
    // Names longer than 16 bytes are cut. Shorter ones leave the rest of bytes 11 to 26 zero.
    std::memcpy(&b[11], user.data(), std::min<size_t>(user.size(), 16));
    b[27] = ddnsResult;
    return b;
}

std::vector<uint32_t> LogEventCodes(ModelFamily family) {
    if (family == ModelFamily::Dvr)
        return {0x1,   0x2,   0x4,   0x8,   0x10,   0x20,   0x40,   0x80,
                0x100, 0x200, 0x400, 0x800, 0x4000, 0x8000, 0x10000};
    return {0x1, 0x2, 0x4, 0x10, 0x20, 0x100, 0x200, 0x1000, 0x10000, 0x20000, 0x40000, 0x100000};
}

std::vector<LogEntry> MakeEventLog(const ModelProfile& profile, int count) {
    static const char* const kUsers[] = {"admin", "manager", "operator", "guest"};
    const bool dvr = profile.family == ModelFamily::Dvr;
    const std::vector<uint32_t> codes = LogEventCodes(profile.family);
    std::vector<LogEntry> log;
    log.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        LogEntry e;
        StampAt(e, i * 17);
        // Entries i = 50, 147, 244 and so on get the never-listed code, and i = 70, 171 and so on
        // get the two-bit one. Where both residues match, the first test wins.
        if (i % 97 == 50)
            e.eventId = kNeverListed;
        else if (i % 101 == 70)
            e.eventId = dvr ? 0x3 : 0x30; // two kinds at once: "NO EVENT"
        else
            e.eventId = codes[size_t(i) % codes.size()];
        // On DVRs the alarm input is a channel number starting at 1. On other families it is a
        // one-bit mask of 1, 2, 4 or 8.
        if (dvr && (e.eventId == 0x2 || e.eventId == 0x4000))
            e.alarmInput = uint8_t(i % profile.channels + 1);
        if (!dvr && e.eventId == 0x4)
            e.alarmInput = uint8_t(1u << (i % 4));
        if (e.eventId == (dvr ? 0x100u : 0x10u) || (!dvr && e.eventId == 0x20))
            e.user = kUsers[size_t(i) % 4];
        if (e.eventId == 0x4000)
            e.ddnsResult = uint8_t(i % 2);
        log.push_back(e);
    }
    return log;
}

EventLog::EventLog(const ModelProfile& profile, int count) : m_entries(MakeEventLog(profile, count)) {}

int EventLog::CountReported() {
    std::lock_guard lock(m_mutex);
    // The skew lets the reported count differ from what Page can actually serve.
    return int(m_entries.size()) + m_countSkew;
}

std::vector<uint8_t> EventLog::Page(const std::string& sessionId, bool last) {
    std::lock_guard lock(m_mutex);
    size_t end = m_entries.size();
    if (!last) {
        auto it = m_cursor.find(sessionId);
        // A session that never asked for LAST gets end 0 and therefore an empty page.
        end = it == m_cursor.end() ? 0 : std::min(it->second, m_entries.size());
    }
    // Example with 75 entries: LAST sends 45 to 74, PRE sends 15 to 44, then 0 to 14, then nothing
    // once the cursor is 0.
    const size_t begin = end > size_t(kLogPageEntries) ? end - kLogPageEntries : 0;
    m_cursor[sessionId] = begin;
    std::vector<uint8_t> body;
    body.reserve((end - begin) * kLogEntrySize);
    for (size_t i = end; i > begin; --i) {
        const auto bytes = m_entries[i - 1].Bytes();
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    return body;
}

void EventLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_cursor.clear();
}

void EventLog::SetEntries(std::vector<LogEntry> entries) {
    std::lock_guard lock(m_mutex);
    m_entries = std::move(entries);
    m_cursor.clear();
}

void EventLog::SetCountSkew(int skew) {
    std::lock_guard lock(m_mutex);
    m_countSkew = skew;
}

size_t EventLog::Size() {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace sim
