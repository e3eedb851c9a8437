/*
 * Holds the page's in-memory copy of the alarm index and writes deletions back to the file. Load
 * reads and parses the file under the SystemConfig guard; it creates an empty index when none
 * exists and sets a damaged one aside. Entries carry in-memory flags for a deletion mark or a
 * recording that cannot be opened. Prune rereads the file under the same guard and drops the
 * entries whose record path matches a marked entry, so entries added since Load are kept.
 */
#include "settings/alarm/AlarmIndexCopy.h"

#include "core/record/SystemConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr BYTE kRecordingMissing = 0x01;

// Compares at most the array's size, so a path that fills the whole array without a terminator
// still compares correctly.
bool SamePath(const AlarmDBItem_Struct& a, const AlarmDBItem_Struct& b) {
    return std::strncmp(a.szRecordFile, b.szRecordFile, sizeof a.szRecordFile) == 0;
}

// lstat tells a file that exists but cannot be read apart from an absent one, which Load needs to
// choose between Unreadable and creating a new index.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

// Keeps each file item unless some marked page item has the same record path. One mark removes
// every file entry with that path, duplicates included.
std::vector<AlarmDBItem_Struct> PruneAlarmItems(const std::vector<AlarmDBItem_Struct>& fileItems,
                                                const std::vector<AlarmDBItem_Struct>& pageItems) {
    std::vector<AlarmDBItem_Struct> keep;
    for (const AlarmDBItem_Struct& item : fileItems) {
        bool marked = false;
        for (const AlarmDBItem_Struct& p : pageItems)
            if ((p.bItemFlags & kAlarmItemMarked) && SamePath(p, item)) {
                marked = true;
                break;
            }
        if (!marked)
            keep.push_back(item);
    }
    return keep;
}

// Tests readability by opening and closing the file; a null or empty path gives false.
bool AlarmIndexCopy::CanOpen(const char* path) {
    if (!path || !*path)
        return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The guard covers only reading, creating or setting aside the file; flags are reset and
// recordings checked after the guard is released.
AlarmIndexLoad AlarmIndexCopy::Load(const std::string& path) {
    AlarmIndexLoad result;
    m_items.clear();
    {
        SystemConfig::Guard guard(g_SystemConfig);
        std::string bytes;
        if (!ReadWholeFile(path, &bytes)) {
            if (Exists(path)) {
                result.state = AlarmIndexState::Unreadable;
                return result;
            }
            result.state = ReplaceFileContents(path, BuildAlarmDataFile({})) ? AlarmIndexState::Created
                                                                             : AlarmIndexState::Unreadable;
            return result;
        }
        ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
        if (f.status != AlarmFileStatus::Ok) {
            result.setAsidePath = SetAlarmIndexAside(path);
            result.state =
                result.setAsidePath.empty() ? AlarmIndexState::Unreadable : AlarmIndexState::SetAside;
            return result;
        }
        // With a header count of 10 and 7 parsed items, the result is Truncated with counted 10,
        // and the 7 items are still used.
        result.counted = f.header.wCount;
        if (f.items.size() < f.header.wCount)
            result.state = AlarmIndexState::Truncated;
        m_items = std::move(f.items);
    }
    // Flags read from the file are discarded; only this session's marks and missing-file checks
    // apply.
    for (AlarmDBItem_Struct& item : m_items)
        item.bItemFlags = 0;
    CheckRecordings();
    return result;
}

// Works from the file as it is now, not from the copy. An unreadable file is left alone and false
// is returned. A missing file, or a damaged one with no recoverable items, is rebuilt from the
// copy's unmarked entries.
bool AlarmIndexCopy::Prune(const std::string& path, std::string* setAsidePath) {
    SystemConfig::Guard guard(g_SystemConfig);
    AlarmIndexForChange found = ReadAlarmIndexForChange(path);
    if (setAsidePath)
        setAsidePath->clear();
    std::vector<AlarmDBItem_Struct> keep;
    if (found.found == AlarmIndexFound::Unreadable)
        return false;
    if (found.found == AlarmIndexFound::Missing ||
        (found.found == AlarmIndexFound::Damaged && found.items.empty())) {
        // Nothing to go on but what this page listed.
        for (const AlarmDBItem_Struct& item : m_items)
            if (!(item.bItemFlags & kAlarmItemMarked))
                keep.push_back(item);
    } else {
        keep = PruneAlarmItems(found.items, m_items);
    }
    for (AlarmDBItem_Struct& item : keep)
        item.bItemFlags = 0; // stored items carry no flags
    // ReplaceAlarmIndex is told how the file was found, and the set-aside path it reports is
    // passed to the caller for its warning.
    const AlarmIndexWrite w = ReplaceAlarmIndex(path, found.found, BuildAlarmDataFile(keep));
    if (setAsidePath)
        *setAsidePath = w.setAsidePath;
    return w.written;
}

std::vector<size_t> AlarmIndexCopy::Rows() const {
    std::vector<size_t> rows;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!(m_items[i].bItemFlags & kAlarmItemMarked))
            rows.push_back(i);
    return rows;
}

// Indexes outside the copy are ignored; marking replaces any missing-file flag.
void AlarmIndexCopy::MarkDeleted(size_t item) {
    if (item < m_items.size())
        m_items[item].bItemFlags = kAlarmItemMarked;
}

void AlarmIndexCopy::MarkAllDeleted() {
    for (AlarmDBItem_Struct& item : m_items)
        item.bItemFlags = kAlarmItemMarked;
}

// Marked entries keep their mark; every other entry's flags are rewritten to either missing or 0.
void AlarmIndexCopy::CheckRecordings() {
    for (AlarmDBItem_Struct& item : m_items) {
        if (item.bItemFlags & kAlarmItemMarked)
            continue;
        item.bItemFlags = CanOpen(item.szRecordFile) ? BYTE(0) : kRecordingMissing;
    }
}
