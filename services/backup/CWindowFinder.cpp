/*
 * Builds window records from the process list and answers lookups over the last filtered list.
 * EnumerateTopLevelWindows scans /proc in ascending process id order and keeps this user's
 * processes that own a socket at their player channel path, with the pid as handle.
 * FindWindowByProcessId replaces m_records with the records Keeps accepts, and every index and
 * handle lookup reads that list. Window and module texts are read from /proc at the time of the
 * call, not stored.
 */
#include "services/backup/CWindowFinder.h"

#include "core/player/RuntimeFolder.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxClassName = 259;

// The comm file holds one line; when it cannot be opened, for example after the process exits, the
// name is empty.
std::string CommandName(DWORD pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    if (name.size() > kMaxClassName)
        name.resize(kMaxClassName);
    return name;
}

std::string ProgramPath(DWORD pid) {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure or an empty result gives an empty path.
    const ssize_t n =
        ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

} // namespace

std::vector<WINDOW_RECORD> CWindowFinder::EnumerateTopLevelWindows() const {
    std::vector<DWORD> pids;
    if (DIR* dir = ::opendir("/proc")) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.empty() ||
                !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            pids.push_back(DWORD(std::stoul(name)));
        }
        ::closedir(dir);
    }
    std::sort(pids.begin(), pids.end());
    std::vector<WINDOW_RECORD> windows;
    for (DWORD pid : pids) {
        // A process of this user with a channel in this user's runtime folder.
        struct stat st {};
        // The owner of the /proc/<pid> directory is the process's user, so only processes of the
        // calling user pass.
        if (::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0 || st.st_uid != ::getuid())
            continue;
        const std::string channel = PlayerChannelPath(pid);
        if (channel.empty() || ::stat(channel.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        WINDOW_RECORD record;
        record.strClassName = CommandName(pid);
        record.dwProcessId = pid;
        record.hWnd = pid;
        windows.push_back(std::move(record));
    }
    return windows;
}

bool CWindowFinder::Keeps(const WINDOW_RECORD& r) const {
    const DWORD m = m_dwFilterMask;
    // Every enumerated record is visible and has no parent, so mask 0x02 alone drops all of them,
    // while 0x03 drops none for visibility because 0x01 overrides 0x02.
    if ((m & WF_SKIP_INVISIBLE) && !r.fVisible)
        return false;
    if (!(m & WF_SKIP_INVISIBLE) && (m & WF_SKIP_VISIBLE) && r.fVisible)
        return false;
    if ((m & WF_SKIP_CHILD) && r.fHasParent)
        return false;
    if (!(m & WF_SKIP_CHILD) && (m & WF_SKIP_TOPLEVEL) && !r.fHasParent)
        return false;
    if ((m & WF_SKIP_CLASSES) && std::find(m_excludedClasses.begin(), m_excludedClasses.end(),
                                           r.strClassName) != m_excludedClasses.end())
        return false;
    return true;
}

uintptr_t CWindowFinder::FindWindowByProcessId(DWORD processId) {
    // Each call rebuilds the list, so indexes and counts taken before it may refer to other
    // records afterwards.
    m_records.clear();
    for (WINDOW_RECORD& r : EnumerateTopLevelWindows()) {
        if (Keeps(r))
            m_records.push_back(std::move(r));
    }
    for (const WINDOW_RECORD& r : m_records) {
        if (r.dwProcessId == processId)
            return r.hWnd;
    }
    return 0;
}

const WINDOW_RECORD* CWindowFinder::GetRecord(int index) const {
    // The -1 that IndexOf returns for an unknown handle lands here and gives nullptr, so the
    // handle overloads then return empty strings.
    return index >= 0 && index < GetCount() ? &m_records[size_t(index)] : nullptr;
}

uintptr_t CWindowFinder::GetWindowHandle(int index) const {
    const WINDOW_RECORD* r = GetRecord(index);
    return r ? r->hWnd : 0;
}

int CWindowFinder::IndexOf(uintptr_t hWnd) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_records[size_t(i)].hWnd == hWnd)
            return i;
    }
    return -1;
}

std::string CWindowFinder::GetClassName(int index) const {
    const WINDOW_RECORD* r = GetRecord(index);
    return r ? r->strClassName : std::string();
}

std::string CWindowFinder::GetClassName(uintptr_t hWnd) const {
    return GetClassName(IndexOf(hWnd));
}

std::string CWindowFinder::GetWindowText(int index) const {
    // Windows here have no title of their own: the live text is the
    // process's current command name.
    const WINDOW_RECORD* r = GetRecord(index);
    return r ? CommandName(r->dwProcessId) : std::string();
}

std::string CWindowFinder::GetWindowText(uintptr_t hWnd) const {
    return GetWindowText(IndexOf(hWnd));
}

std::string CWindowFinder::GetModuleText(int index) const {
    const WINDOW_RECORD* r = GetRecord(index);
    return r ? ProgramPath(r->dwProcessId) : std::string();
}

std::string CWindowFinder::GetModuleText(uintptr_t hWnd) const {
    return GetModuleText(IndexOf(hWnd));
}
