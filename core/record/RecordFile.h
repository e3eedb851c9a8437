// A file written by the recorders and the snapshot writer, with every write
// checked: a short write or an error is reported, never passed over.
#pragma once

#include "platform/WinTypes.h"

#include <sys/types.h>

#include <cstddef>
#include <string>

// Writes all size bytes to fd (retrying short writes); false on error.
bool WriteAll(int fd, const BYTE* data, size_t size);

class RecordFile {
  public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // truncate: the file starts empty (created when missing).
    bool Create(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    // The file last asked for, made or not.
    const std::string& Path() const { return m_path; }
    // The last Create opened its file (it may have been closed since).
    bool Opened() const { return m_opened; }
    // The errno of the first call that failed since the last Create; 0 when
    // none failed or the failure gave none.
    int Error() const { return m_error; }
    // Removes the file the last Create made where there was none, while its
    // name still stands for it; never a file that was there before. False
    // when nothing was removed.
    bool RemoveMadeFile();
    bool Append(const BYTE* data, size_t size); // at the end of what was written
    bool WriteAt(DWORD offset, const BYTE* data, size_t size);
    bool TruncateTo(DWORD size); // drops everything after size; the end moves there
    DWORD End() const { return m_end; }
    bool Close(); // false when the close reports an error

    static bool FailNextWriteForTest(int count); // makes the next count writes fail (tests only)

  private:
    bool Failed(); // notes errno as the error when it is the first; always false

    int m_fd = -1;
    DWORD m_end = 0;
    std::string m_path;
    bool m_opened = false;
    bool m_made = false; // the last Create made the file
    dev_t m_dev = 0;     // the file the last Create opened
    ino_t m_ino = 0;
    int m_error = 0;
};
