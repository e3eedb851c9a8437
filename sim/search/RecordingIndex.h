// A DVR's disks and the index of its recordings: the disk bitmap of
// "/GetDvrHDD.cgi" and the 16-byte records of "/GetSearchList.cgi", paged
// from the newest back, filtered by list kind. Safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/ModelProfile.h"

namespace sim {

inline constexpr size_t kRecordSize = 16;
inline constexpr size_t kSearchListHeader = 4;
inline constexpr int kDefaultSearchPage = 100; // records per reply
inline constexpr int kMaxSearchPage = 127;     // what fits the client's 2048-byte buffer

struct Recording {
    uint8_t disk = 0;
    uint8_t eventCode = 32; // 0-15 alarm, 16-31 motion (channel = code & 15), 32 timer, 48 manual, 240 system
    uint8_t year = 26, month = 12, day = 1, hour = 0, minute = 0, second = 0; // year - 2000
    uint32_t serial = 0;
    uint16_t seconds = 0; // length of the recording

    std::array<uint8_t, kRecordSize> Bytes() const;
};

// "TYPE" of the search list: 8 all, 3 manual, 15 system, 0 alarm, 1 motion.
// False for any other value.
bool KnownSearchType(int type);
bool MatchesSearchType(uint8_t eventCode, int type);

// Recordings of the given disks, oldest first: on each disk a run of days
// (seven on the first disk, fewer on later ones) with timer recordings every
// hour, alarm and motion events on every channel, manual and system records.
std::vector<Recording> MakeRecordingIndex(const ModelProfile& profile, const std::vector<int>& disks);

class RecordingIndex {
  public:
    RecordingIndex(const ModelProfile& profile, std::vector<int> disks);

    // 32-byte disk bitmap, then the flag byte.
    std::vector<uint8_t> DiskReply();
    bool HasDisk(int disk);
    // One reply of the search list: 2 bytes, u16 record bytes, records newest
    // first. STATE=LAST starts at the newest record of that disk and kind;
    // STATE=PREV continues from the page sent last to this session for the same
    // disk and kind (empty otherwise).
    std::vector<uint8_t> Page(const std::string& sessionId, bool last, int disk, int type);

    // Test and command-line controls.
    void SetDisks(std::vector<int> disks);                 // regenerates the index
    void SetRecordings(std::vector<Recording> recordings); // oldest first
    void EmptyDisk(int disk);                              // the disk stays, its recordings go
    void SetPageSize(int records);                         // 1..127
    std::vector<Recording> Recordings(int disk, int type); // oldest first
    size_t Size();

    struct PlaybackSearch {
        std::vector<std::pair<std::string, std::string>> params;
    };
    void AddPlaybackSearch(PlaybackSearch search);
    std::vector<PlaybackSearch> PlaybackSearches();

  private:
    std::vector<Recording> MatchingLocked(int disk, int type) const;

    const ModelProfile& m_profile;
    std::mutex m_mutex;
    std::array<uint8_t, 32> m_diskMap{};
    std::vector<Recording> m_recordings; // oldest first
    int m_pageSize = kDefaultSearchPage;
    struct Cursor {
        int disk = -1;
        int type = -1;
        size_t end = 0; // the next PREV page ends here (in the matching list)
    };
    std::map<std::string, Cursor> m_cursor;
    std::vector<PlaybackSearch> m_playbackSearches;
};

} // namespace sim
