/*
 * Wraps a POSIX descriptor for a recording file so that every write is checked. Create first tries
 * an exclusive create to learn whether this call made the file, and keeps its device and inode so
 * that RemoveMadeFile deletes only that file. Append, WriteAt and TruncateTo move m_end, the end
 * of what was written. Failed keeps the first errno since Create. A process-wide counter lets
 * tests make the next writes fail.
 */
#include "core/record/RecordFile.h"

#include "platform/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<int> g_failWrites{0};

// Takes one from the counter only if it is still above zero; a failed compare_exchange reloads n,
// so two threads never use up the same count. With a count of 2, the next two writes fail with
// ENOSPC and the third goes through.
bool InjectedFailure() {
    int n = g_failWrites.load();
    while (n > 0) {
        if (g_failWrites.compare_exchange_weak(n, n - 1)) {
            errno = ENOSPC;
            return true;
        }
    }
    return false;
}
} // namespace

bool WriteAll(int fd, const BYTE* data, size_t size) {
    if (InjectedFailure())
        return false;
    return platform::WriteWhole(fd, data, size);
}

bool RecordFile::FailNextWriteForTest(int count) {
    g_failWrites = count;
    return true;
}

RecordFile::~RecordFile() {
    Close();
}

bool RecordFile::Create(const std::string& path) {
    Close();
    m_end = 0;
    m_path = path; // also when it failed: a report names the file that could not be made
    m_opened = m_made = false;
    m_error = 0;
    // Made here, or emptied when it is there: whether this file may be
    // removed later depends on which.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only the exclusive open proves the file is new. An existing file is opened again and
    // truncated, with m_made left false, so RemoveMadeFile never deletes a file that was already
    // there.
    m_made = m_fd >= 0;
    if (m_fd < 0 && errno == EEXIST)
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return Failed();
    struct stat st {};
    if (::fstat(m_fd, &st) == 0) {
        m_dev = st.st_dev;
        m_ino = st.st_ino;
    } else {
        m_made = false; // not known well enough to be removed
    }
    m_opened = true;
    return true;
}

bool RecordFile::Failed() {
    if (m_error == 0)
        m_error = errno;
    return false;
}

bool RecordFile::RemoveMadeFile() {
    if (!m_opened || !m_made)
        return false;
    struct stat named {};
    // The name must still lead to the same device and inode, checked without following links; a
    // file that has since been replaced under that name is left alone.
    if (::lstat(m_path.c_str(), &named) != 0 || named.st_dev != m_dev || named.st_ino != m_ino)
        return false;
    // Cleared before the unlink, so a second call returns false.
    m_made = false;
    return ::unlink(m_path.c_str()) == 0;
}

bool RecordFile::Append(const BYTE* data, size_t size) {
    if (m_fd < 0)
        return false;
    // Cleared so that a failure that sets no errno is recorded as 0, not as an old error.
    errno = 0;
    if (::lseek(m_fd, off_t(m_end), SEEK_SET) < 0)
        return Failed();
    if (!WriteAll(m_fd, data, size))
        return Failed();
    m_end += DWORD(size);
    return true;
}

bool RecordFile::WriteAt(DWORD offset, const BYTE* data, size_t size) {
    if (m_fd < 0)
        return false;
    errno = 0;
    if (InjectedFailure())
        return Failed();
    size_t done = 0;
    while (done < size) {
        ssize_t k = ::pwrite(m_fd, data + done, size - done, off_t(offset + done));
        if (k < 0 && errno == EINTR)
            continue;
        // A zero-byte pwrite counts as a failure, so the loop cannot spin forever.
        if (k <= 0)
            return Failed();
        done += size_t(k);
    }
    // The end only moves forward: with m_end 1000, WriteAt(8, 4 bytes) leaves it at 1000, and
    // WriteAt(998, 10 bytes) moves it to 1008.
    if (offset + size > m_end)
        m_end = DWORD(offset + size);
    return true;
}

bool RecordFile::TruncateTo(DWORD size) {
    if (m_fd < 0)
        return false;
    if (::ftruncate(m_fd, off_t(size)) != 0)
        return Failed();
    m_end = size;
    return true;
}

bool RecordFile::Close() {
    if (m_fd < 0)
        return true;
    const bool ok = ::close(m_fd) == 0;
    // Cleared before the result is checked, so a failed close is never retried on the same
    // descriptor.
    m_fd = -1;
    return ok || Failed();
}
