/*
 * Writes lines to one log file, with Open, Write and Close serialised on a timed mutex. Open
 * builds the path and creates the file truncated. Write appends with CR LF and, past the line
 * limit, recreates the file empty. Close releases the descriptor.
 */
#include "core/config/CDebugTrace.h"

#include "platform/FileWrite.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Releases the lock only when this call took it.
struct LockBounded {
    std::timed_mutex& m;
    bool held;
    explicit LockBounded(std::timed_mutex& mutex)
        : m(mutex), held(mutex.try_lock_for(std::chrono::seconds(10))) {}
    ~LockBounded() {
        if (held)
            m.unlock();
    }
};

} // namespace

CDebugTrace::CDebugTrace() : m_hFile(-1), m_dwLineCount(0) {}

CDebugTrace::~CDebugTrace() {
    Close();
}

bool CDebugTrace::CreateFile() {
    m_hFile = ::open(m_strFileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return m_hFile >= 0;
}

BOOL CDebugTrace::Open(const std::string& folder) {
    LockBounded lock(m_hLock);
    m_strFileName = folder;
    // A slash is added only when missing, so "logs" and "logs/" give the same path. An empty
    // folder gives the bare file name.
    if (!m_strFileName.empty() && m_strFileName.back() != '/')
        m_strFileName += '/';
    m_strFileName += "DebugTrace.log";
    if (m_hFile < 0 && !CreateFile())
        return FALSE;
    return TRUE;
}

BOOL CDebugTrace::Write(const std::string& line) {
    LockBounded lock(m_hLock);
    const std::string text = line + "\r\n";
    if (++m_dwLineCount > kMaxLines) {
        if (m_hFile >= 0)
            ::close(m_hFile);
        if (!CreateFile())
            return FALSE;
        m_dwLineCount = 0;
    }
    if (m_hFile < 0)
        return FALSE;
    return platform::WriteWhole(m_hFile, text.data(), text.size()) ? TRUE : FALSE;
}

BOOL CDebugTrace::Close() {
    LockBounded lock(m_hLock);
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
    return TRUE;
}

BOOL CDebugTrace::Delete() {
    ::unlink(m_strFileName.c_str());
    return TRUE;
}
