// A folder this thread cannot write into for the length of a scope: its mode
// becomes r-x, and the thread gives up CAP_DAC_OVERRIDE from its effective
// capabilities (root writes anywhere otherwise; capabilities are per thread,
// and threads it starts meanwhile inherit the loss). The mode and the
// capability come back at the end.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace testsupport {

class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const std::string& path) : m_path(path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return;
        m_oldMode = st.st_mode & 07777;
        m_modeSet = ::chmod(path.c_str(), 0555) == 0;
        m_capDropped = SetDacOverride(false);
        // Whether a file really cannot be made there now.
        const std::string probe = path + "/.probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        } else {
            m_set = errno == EACCES;
        }
    }
    ~ReadOnlyFolder() {
        if (m_capDropped)
            SetDacOverride(true);
        if (m_modeSet)
            ::chmod(m_path.c_str(), m_oldMode);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Set() const { return m_set; }

  private:
    // Drops or raises CAP_DAC_OVERRIDE in this thread's effective set; false
    // when it was not changed (not held, say).
    static bool SetDacOverride(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const unsigned bit = 1u << CAP_DAC_OVERRIDE;
        if (!(data[0].permitted & bit) || bool(data[0].effective & bit) == on)
            return false;
        data[0].effective = on ? (data[0].effective | bit) : (data[0].effective & ~bit);
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    std::string m_path;
    mode_t m_oldMode = 0755;
    bool m_modeSet = false;
    bool m_capDropped = false;
    bool m_set = false;
};

} // namespace testsupport
