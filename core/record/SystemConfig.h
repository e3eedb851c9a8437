// The alarm index object: the list of local alarm recordings in
// "AlarmData.dat". Every operation takes the object's guard; the file is
// rewritten whole through a temporary file and a rename, so a reader never
// sees half a file.
#pragma once

#include "core/record/AlarmDataFile.h"
#include "platform/Sync.h"

#include <memory>
#include <string>
#include <vector>

// What an addition to the alarm index came to.
struct AlarmAddResult {
    bool added = false;
    bool noRecordFile = false; // the recording's path did not fit the item: nothing to list
    std::string setAsidePath;  // a damaged index was kept here and a new one written
};

class SystemConfig {
  public:
    SystemConfig();
    ~SystemConfig();
    SystemConfig(const SystemConfig&) = delete;
    SystemConfig& operator=(const SystemConfig&) = delete;

    // Holds the guard for a reader that works on the object's header and array.
    class Guard {
      public:
        explicit Guard(SystemConfig& c);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

      private:
        SystemConfig& m_c;
    };

    // Starts the current item for a new recording. FALSE when the path does
    // not fit the item (the item then names no file and is never added).
    BOOL AlarmDB_SetRecordFileName(const std::string& path);
    // The time of the current item (the recording's first frame).
    BOOL AlarmDB_SetAlarmTime(const SYSTEMTIME& st);
    // Appends the current item with its frame count and device address. A
    // damaged index is kept aside once a new one holding the item is written.
    BOOL AlarmDB_AddItem(DWORD frameCount, const std::string& sourceAddress);
    AlarmAddResult AlarmDB_AddItemChecked(DWORD frameCount, const std::string& sourceAddress);
    BOOL AlarmDB_RemoveMarkedItems();
    BOOL AlarmDB_AllocateBuffer();
    BOOL AlarmDB_FreeBuffer();
    BOOL AlarmDB_CloseFile();
    // Reads the file into the header and the array (the alarm list's load): a
    // missing file is created empty; a damaged one is kept aside.
    BOOL AlarmDB_LoadItems();

    // The path of "AlarmData.dat" in the program folder.
    static std::string AlarmDataPath();

    std::string m_strFileName;
    BOOL m_fModified = FALSE;
    AlarmDBHeader_Struct m_AlarmDBHeader{};
    AlarmDBItem_Struct m_CurrentItem{};
    std::unique_ptr<AlarmDBItem_Struct[]> m_lpAlarmDBItem_Struct;

  private:
    void Take();
    void Give();
    BOOL AllocateLocked();

    platform::Semaphore m_hSemaphore{1, 1};
};

// The one alarm index object of the process.
extern SystemConfig g_SystemConfig;

// What a rewrite of the alarm index found at its path.
enum class AlarmIndexFound {
    Missing,    // no file: the new contents start empty
    Read,       // a sound index: its items
    Damaged,    // header cut short, wrong magic, or a count that does not match the size
    Unreadable, // a file that cannot be read (a folder, say): leave it alone
};
struct AlarmIndexForChange {
    AlarmIndexFound found = AlarmIndexFound::Missing;
    std::vector<AlarmDBItem_Struct> items; // what the new contents start from
};

// Reads the alarm index at path before it is rewritten; the caller holds the
// guard. The whole items of a damaged index with the right magic go on into
// the new index.
AlarmIndexForChange ReadAlarmIndexForChange(const std::string& path);

// What putting new contents in place of the alarm index came to.
struct AlarmIndexWrite {
    bool written = false;
    std::string setAsidePath; // the damaged index was kept here, its successor written
};
// Puts bytes in place of the index at path, as found by
// ReadAlarmIndexForChange. A damaged index is kept aside only once its
// successor is written whole: the new contents go to a temporary file, the
// damaged file takes its second name (see SetAlarmIndexAside) and the new one
// is renamed over "AlarmData.dat", so at no moment is there no index. When
// the successor cannot be written the damaged index stays where it is, byte
// for byte; it is never deleted.
AlarmIndexWrite ReplaceAlarmIndex(const std::string& path, AlarmIndexFound found, const std::string& bytes);

// Renames a damaged index to a free name beside it: "<path>.damaged", then
// "<path>.damaged-2" and so on, never over an existing file. "" when it could
// not be renamed.
std::string SetAlarmIndexAside(const std::string& path);

// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string* out);
// Writes a whole file through a temporary file in the same folder and a rename.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);
