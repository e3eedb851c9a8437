/*
 * Generates and serves a repeatable recording index for DVR disks. MakeRecordingIndex seeds a
 * generator from each disk number, fills that disk's days with records, sorts them by time and
 * numbers them serially. RecordingIndex keeps the index, a 256-bit disk bitmap and per-session
 * cursors under one mutex. Page filters by disk and kind, then pages newest first. Every change to
 * the recordings clears all cursors.
 */
#include "sim/search/RecordingIndex.h"

#include <algorithm>
#include <tuple>

namespace sim {

namespace {

constexpr uint8_t kTimer = 32, kManual = 48, kSystem = 240;

// A small deterministic generator, so that every run serves the same index.
struct Lcg {
    uint32_t state;
    uint32_t Next(uint32_t bound) {
        // Results lie in 0 to bound - 1, and bound must be nonzero. The low 8 state bits are
        // dropped before the modulo.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

// Day d counted from 2026-11-24 (d 0) on.
void SetDay(Recording& r, int d) {
    // Offsets past the 30th move to month 12, and past its 31st to month 1 of the next year.
    // Example: d = 7 gives 24 + 7 = 31 > 30, which becomes day 1 of month 12.
    int day = 24 + d, month = 11, year = 26;
    if (day > 30) {
        day -= 30;
        month = 12;
    }
    if (month == 12 && day > 31) {
        day -= 31;
        month = 1;
        year = 27;
    }
    r.year = uint8_t(year);
    r.month = uint8_t(month);
    r.day = uint8_t(day);
}

} // namespace

std::array<uint8_t, kRecordSize> Recording::Bytes() const {
    // The serial comes first, little-endian. Then the disk, the code's low nibble (the channel for
    // alarm and motion), a zero, the full code, the date and time, and the length as a
    // little-endian u16.
    return {uint8_t(serial),
            uint8_t(serial >> 8),
            uint8_t(serial >> 16),
            uint8_t(serial >> 24),
            disk,
            uint8_t(eventCode & 15),
            0,
            eventCode,
            year,
            month,
            day,
            hour,
            minute,
            second,
            uint8_t(seconds),
            uint8_t(seconds >> 8)};
}

bool KnownSearchType(int type) {
    return type == 8 || type == 3 || type == 15 || type == 0 || type == 1;
}

bool MatchesSearchType(uint8_t code, int type) {
    switch (type) {
    case 8:
        return true;
    case 3:
        return code == kManual;
    case 15:
        return code == kSystem;
    case 0:
        // Alarm and motion are matched by code range, so every channel matches. Manual and system
        // need their exact code.
        return code <= 15;
    case 1:
        return code >= 16 && code <= 31;
    default:
        return false;
    }
}

std::vector<Recording> MakeRecordingIndex(const ModelProfile& profile, const std::vector<int>& disks) {
    std::vector<Recording> all;
    // A profile reporting 0 channels still gets channel 0's alarm and motion records.
    const int channels = std::max<int>(profile.channels, 1);
    for (size_t k = 0; k < disks.size(); ++k) {
        Lcg rng{uint32_t(disks[k]) * 7919u + 17u};
        // The first disk gets 7 days, the second 4, and every later disk 2. firstDay shifts each
        // disk so its last day matches the first disk's.
        const int days = std::max(7 - 3 * int(k), 2);
        const int firstDay = 7 - days; // every disk ends on the same day
        std::vector<Recording> disk;
        auto add = [&](int d, uint8_t code, int minuteOfDay, uint16_t seconds) {
            Recording r;
            r.disk = uint8_t(disks[k]);
            r.eventCode = code;
            SetDay(r, firstDay + d);
            r.hour = uint8_t(minuteOfDay / 60);
            r.minute = uint8_t(minuteOfDay % 60);
            r.second = uint8_t(rng.Next(60));
            r.seconds = seconds;
            disk.push_back(r);
        };
        // Per day there are 24 timer records, plus 11 alarm and motion records per channel, plus 3
        // manual and 2 system. Example: 4 channels give 24 + 44 + 5 = 73.
        for (int d = 0; d < days; ++d) {
            for (int h = 0; h < 24; ++h)
                add(d, kTimer, h * 60, 3600);
            for (int ch = 0; ch < channels; ++ch) {
                for (int i = 0; i < 3; ++i)
                    add(d, uint8_t(ch), int(rng.Next(1440)), uint16_t(20 + rng.Next(100)));
                for (int i = 0; i < 8; ++i)
                    add(d, uint8_t(16 + ch), int(rng.Next(1440)), uint16_t(10 + rng.Next(50)));
            }
            for (int i = 0; i < 3; ++i)
                add(d, kManual, int(rng.Next(1440)), uint16_t(60 + rng.Next(600)));
            for (int i = 0; i < 2; ++i)
                add(d, kSystem, int(rng.Next(1440)), 0);
        }
        // The sort is stable, so records stamped to the same second keep their generation order.
        std::stable_sort(disk.begin(), disk.end(), [](const Recording& a, const Recording& b) {
            return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <
                   std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
        });
        all.insert(all.end(), disk.begin(), disk.end());
    }
    // Serials run from 1 across all disks in list order, so each disk's serials form one
    // contiguous block.
    for (size_t i = 0; i < all.size(); ++i)
        all[i].serial = uint32_t(i + 1);
    return all;
}

RecordingIndex::RecordingIndex(const ModelProfile& profile, std::vector<int> disks) : m_profile(profile) {
    SetDisks(std::move(disks));
}

std::vector<uint8_t> RecordingIndex::DiskReply() {
    std::lock_guard lock(m_mutex);
    std::vector<uint8_t> reply(m_diskMap.begin(), m_diskMap.end());
    reply.push_back(1); // the flag byte
    return reply;
}

bool RecordingIndex::HasDisk(int disk) {
    std::lock_guard lock(m_mutex);
    // The disk is bit disk % 8 of byte disk / 8. Example: disk 10 is bit 2 of byte 1.
    return disk >= 0 && disk < 256 && (m_diskMap[size_t(disk) / 8] >> (disk % 8) & 1);
}

std::vector<Recording> RecordingIndex::MatchingLocked(int disk, int type) const {
    std::vector<Recording> out;
    for (const Recording& r : m_recordings)
        if (r.disk == disk && MatchesSearchType(r.eventCode, type))
            out.push_back(r);
    return out;
}

std::vector<uint8_t> RecordingIndex::Page(const std::string& sessionId, bool last, int disk, int type) {
    std::lock_guard lock(m_mutex);
    const std::vector<Recording> matching = MatchingLocked(disk, type);
    size_t end = matching.size();
    if (!last) {
        auto it = m_cursor.find(sessionId);
        const bool same = it != m_cursor.end() && it->second.disk == disk && it->second.type == type;
        // A PREV whose disk or type differs from the session's last page gets end 0, and so an
        // empty list.
        end = same ? std::min(it->second.end, matching.size()) : 0;
    }
    // Example: 250 matches with a page size of 100. LAST sends 150 to 249, PREV sends 50 to 149,
    // then 0 to 49, then an empty page.
    const size_t begin = end > size_t(m_pageSize) ? end - size_t(m_pageSize) : 0;
    m_cursor[sessionId] = Cursor{disk, type, begin};
    const size_t bytes = (end - begin) * kRecordSize;
    // Two zero bytes come first, then the record byte count, little-endian. At most 127 records
    // make 2032 bytes, which fits.
    std::vector<uint8_t> reply{0, 0, uint8_t(bytes), uint8_t(bytes >> 8)};
    for (size_t i = end; i > begin; --i) {
        const auto b = matching[i - 1].Bytes();
        reply.insert(reply.end(), b.begin(), b.end());
    }
    return reply;
}

void RecordingIndex::SetDisks(std::vector<int> disks) {
    // The index is generated before the lock is taken, so readers are not held up. Generation
    // reads only m_profile.
    std::vector<Recording> index = MakeRecordingIndex(m_profile, disks);
    std::lock_guard lock(m_mutex);
    m_diskMap.fill(0);
    // Disk numbers outside 0 to 255 set no bit.
    for (int d : disks)
        if (d >= 0 && d < 256)
            m_diskMap[size_t(d) / 8] = uint8_t(m_diskMap[size_t(d) / 8] | 1 << (d % 8));
    m_recordings = std::move(index);
    m_cursor.clear();
}

void RecordingIndex::SetRecordings(std::vector<Recording> recordings) {
    std::lock_guard lock(m_mutex);
    m_recordings = std::move(recordings);
    m_cursor.clear();
}

void RecordingIndex::EmptyDisk(int disk) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_recordings, [disk](const Recording& r) { return r.disk == disk; });
    m_cursor.clear();
}

void RecordingIndex::SetPageSize(int records) {
    std::lock_guard lock(m_mutex);
    // Clamped, so 0 or any negative value becomes 1 and anything above 127 becomes 127.
    m_pageSize = std::clamp(records, 1, kMaxSearchPage);
}

std::vector<Recording> RecordingIndex::Recordings(int disk, int type) {
    std::lock_guard lock(m_mutex);
    return MatchingLocked(disk, type);
}

size_t RecordingIndex::Size() {
    std::lock_guard lock(m_mutex);
    return m_recordings.size();
}

void RecordingIndex::AddPlaybackSearch(PlaybackSearch search) {
    std::lock_guard lock(m_mutex);
    m_playbackSearches.push_back(std::move(search));
}

std::vector<RecordingIndex::PlaybackSearch> RecordingIndex::PlaybackSearches() {
    std::lock_guard lock(m_mutex);
    return m_playbackSearches;
}

} // namespace sim
