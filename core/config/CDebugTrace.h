// A plain file logger: "DebugTrace.log" in a folder, emptied at every Open and
// again after 1048576 lines.
#pragma once

#include "platform/WinTypes.h"

#include <mutex>
#include <string>

class CDebugTrace {
  public:
    CDebugTrace();
    ~CDebugTrace(); // Close

    CDebugTrace(const CDebugTrace&) = delete;
    CDebugTrace& operator=(const CDebugTrace&) = delete;

    // Path folder + "DebugTrace.log"; creates the file anew (emptied).
    BOOL Open(const std::string& folder);
    // Appends the line and CR LF. The lock is waited for at most 10 s, then
    // the write goes on without it.
    BOOL Write(const std::string& line);
    BOOL Close();
    BOOL Delete();

    static constexpr DWORD kMaxLines = 1048576;

    std::timed_mutex m_hLock;
    int m_hFile; // -1 when closed
    std::string m_strFileName;
    DWORD m_dwLineCount;

  private:
    bool CreateFile();
};
