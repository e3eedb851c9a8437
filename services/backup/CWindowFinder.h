// Lists the top-level windows of the desktop with their class names and
// process ids, and finds the window of a process.
//
// What this platform gives: the playback program's window is reached through
// its local channel, a socket named after its process id in the runtime
// folder (see core/player/CPlayerChannel.h). So the enumeration lists the
// running processes of this user that own such a channel, one record each:
// the window handle is the process id (the address its channel is opened
// by), the class name is the process's command name. It does not list the
// display server's windows (X11 or Wayland tell other programs' windows
// only through their own protocols, and nothing here needs them), and knows
// no titles or owner windows: every record counts as visible and without a
// parent, a record's live window text is the command name, and its module
// text is the program's path.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct WINDOW_RECORD {
    std::string strWindowTitle;
    std::string strClassName; // at most 259 characters
    std::string strModuleName;
    DWORD dwProcessId = 0;
    uintptr_t hWnd = 0;
    bool fVisible = true;
    bool fHasParent = false;
};

// Filter mask bits: a window is left out when ...
constexpr DWORD WF_SKIP_INVISIBLE = 0x01; // ... it is not visible
constexpr DWORD WF_SKIP_VISIBLE = 0x02;   // ... it is visible (only without 0x01)
constexpr DWORD WF_SKIP_CHILD = 0x04;     // ... it has a parent or owner
constexpr DWORD WF_SKIP_TOPLEVEL = 0x08;  // ... it has none (only without 0x04)
constexpr DWORD WF_SKIP_CLASSES = 0x10;   // ... its class name is one of the listed names

class CWindowFinder {
  public:
    CWindowFinder() = default;
    virtual ~CWindowFinder() = default;

    // Enumerates once, keeps the records the filter keeps, and returns the
    // first one of the process; 0 when it has none.
    uintptr_t FindWindowByProcessId(DWORD processId);

    void SetFilterMask(DWORD mask) { m_dwFilterMask = mask; }
    void AddExcludedClass(const std::string& className) { m_excludedClasses.push_back(className); }

    int GetCount() const { return int(m_records.size()); }
    const WINDOW_RECORD* GetRecord(int index) const;
    uintptr_t GetWindowHandle(int index) const;
    std::string GetClassName(int index) const;
    std::string GetClassName(uintptr_t hWnd) const;
    // The live window text (read now), at most 259 characters.
    std::string GetWindowText(int index) const;
    std::string GetWindowText(uintptr_t hWnd) const;
    std::string GetModuleText(int index) const;
    std::string GetModuleText(uintptr_t hWnd) const;

    // True when the filter keeps the window.
    bool Keeps(const WINDOW_RECORD& record) const;

  protected:
    // The platform's top-level windows, in enumeration order.
    virtual std::vector<WINDOW_RECORD> EnumerateTopLevelWindows() const;

  private:
    int IndexOf(uintptr_t hWnd) const;

    std::vector<WINDOW_RECORD> m_records;
    std::vector<std::string> m_excludedClasses;
    DWORD m_dwFilterMask = 0;
};
