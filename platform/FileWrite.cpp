/*
 * Writes a buffer fully to a descriptor, and replaces a file through a temporary file beside it
 * that is renamed over the file only after a full write, optional sync and close.
 */
#include "platform/FileWrite.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool WriteWhole(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, bool sync) {
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = WriteWhole(fd, data.data(), data.size());
    // fsync runs only when sync is asked and the write succeeded; close always runs so the
    // descriptor is released.
    ok = (!ok || !sync || ::fsync(fd) == 0) && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmp.c_str());
    return false;
}

} // namespace platform
