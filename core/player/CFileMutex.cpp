/*
 * Backs each lock name with a file NAME.lock in the runtime folder and takes an exclusive flock on
 * it. Create or Open must succeed before Lock can work. Lock polls instead of blocking, so both a
 * timeout and a stop event can end the wait. Close releases the lock, and the object that created
 * the file also removes it.
 */
#include "core/player/CFileMutex.h"

#include "core/player/RuntimeFolder.h"
#include "platform/Sync.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kMaxName = 31;
constexpr uint32_t kPollMs = 10;
} // namespace

CFileMutex::~CFileMutex() {
    Close();
}

bool CFileMutex::IsValidName(const std::string& name) {
    // This character set keeps "/" and "." out of names, so a name can only point to a file
    // directly inside the runtime folder.
    if (name.empty() || name.size() > kMaxName)
        return false;
    for (char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string CFileMutex::MakeDownloadMutexName(uint64_t tickCount) {
    // Only the low 32 bits of the tick count are used: 0x100000005 gives "NETWORKBK_5".
    return "NETWORKBK_" + std::to_string(uint32_t(tickCount));
}

std::string CFileMutex::LockFilePath(const std::string& name) {
    if (!IsValidName(name))
        return {};
    const std::string dir = GetRuntimeFolder();
    return dir.empty() ? std::string() : dir + "/" + name + ".lock";
}

bool CFileMutex::Create(const std::string& name) {
    return OpenFile(name, true);
}

bool CFileMutex::Open(const std::string& name) {
    return OpenFile(name, false);
}

bool CFileMutex::OpenFile(const std::string& name, bool create) {
    // Closing first drops any lock and file this object already holds, and removes that file when
    // this object created it.
    Close();
    const std::string path = LockFilePath(name);
    if (path.empty())
        return false;
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    // Together with O_NOFOLLOW, which refuses a symlink at the path, this check refuses anything
    // that is not a regular file owned by the calling user.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_owner = create;
    m_name = name;
    m_path = path;
    return true;
}

bool CFileMutex::Lock(uint32_t timeoutMs, platform::Event* stop) {
    if (m_fd < 0)
        return false;
    // Locking twice from the same object does nothing; one Unlock releases the lock.
    if (m_locked)
        return true;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        // With timeoutMs 0 there is exactly one attempt: after the first failure, waited is
        // already >= 0, so the call returns false.
        if (timeoutMs != platform::INFINITE_WAIT) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (waited >= std::chrono::milliseconds(timeoutMs))
                return false;
        }
        if (platform::SleepOrStop(stop, kPollMs))
            return false;
    }
}

void CFileMutex::Unlock() {
    if (m_fd >= 0 && m_locked)
        ::flock(m_fd, LOCK_UN);
    m_locked = false;
}

void CFileMutex::Close() {
    Unlock();
    if (m_fd >= 0) {
        // Only the object that created the file removes it; objects that just opened it by name
        // leave it in place.
        if (m_owner)
            ::unlink(m_path.c_str());
        ::close(m_fd);
    }
    m_fd = -1;
    m_owner = false;
    m_name.clear();
    m_path.clear();
}
