// The alarm list's own copy of the local alarm index "AlarmData.dat": loaded
// and pruned under the index's guard (the alarm recorder may add an item at
// the same moment), the file always replaced whole through a temporary file
// and a rename. A damaged index is set aside under a new name, never deleted.
#pragma once

#include "core/record/AlarmDataFile.h"

#include <string>
#include <vector>

enum class AlarmIndexState {
    Listed,     // the file was read; its items (maybe none) are listed
    Created,    // there was none: an empty index was written
    Truncated,  // fewer items than the header counts: those found are listed
    SetAside,   // header unreadable or wrong magic: the file was renamed
    Unreadable, // the file could not be read or written; left as it is
};

struct AlarmIndexLoad {
    AlarmIndexState state = AlarmIndexState::Listed;
    size_t counted = 0;       // the header's count
    std::string setAsidePath; // where a damaged index went
};

// Items of the file that survive a prune: those whose recording path equals
// the path of no marked item of the page's copy.
std::vector<AlarmDBItem_Struct> PruneAlarmItems(const std::vector<AlarmDBItem_Struct>& fileItems,
                                                const std::vector<AlarmDBItem_Struct>& pageItems);

class AlarmIndexCopy {
  public:
    // Reads the index at path into the copy (bit 0 of each item's flags: the
    // recording file cannot be opened).
    AlarmIndexLoad Load(const std::string& path);
    // Rewrites the index at path without the items this copy marked deleted;
    // items added since the load stay. A damaged index is replaced by one
    // written from the whole items it held, or from this copy when it held
    // none, and kept aside once that is written (its path in *setAsidePath).
    // False when the file could not be read or the new one written (the index
    // is then left as it is).
    bool Prune(const std::string& path, std::string* setAsidePath = nullptr);

    const std::vector<AlarmDBItem_Struct>& Items() const { return m_items; }
    // Indexes into Items() of the rows: the items not marked deleted, in order.
    std::vector<size_t> Rows() const;
    void MarkDeleted(size_t item);
    void MarkAllDeleted();
    // Sets bit 0 of every listed item's flags when its recording is missing.
    void CheckRecordings();

    // Whether a recording file can be opened for reading.
    static bool CanOpen(const char* path);

  private:
    std::vector<AlarmDBItem_Struct> m_items;
};
