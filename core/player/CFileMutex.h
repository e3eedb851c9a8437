// A named lock shared between processes of this user: a lock file in the
// runtime folder, taken with flock. The network backup creates it (unowned)
// for its growing download file and holds it while it opens, extends and
// closes that file; the playback program opens it by name and holds it while
// it reads. Names are letters, digits and "_" only, at most 31 characters.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Event;
}

class CFileMutex {
  public:
    CFileMutex() = default;
    ~CFileMutex();
    CFileMutex(const CFileMutex&) = delete;
    CFileMutex& operator=(const CFileMutex&) = delete;

    static bool IsValidName(const std::string& name);
    // "NETWORKBK" + "_" + the decimal tick count.
    static std::string MakeDownloadMutexName(uint64_t tickCount);
    // The lock file of a name; empty for an invalid name or no runtime folder.
    static std::string LockFilePath(const std::string& name);

    // Creates the lock (not held). The creator removes its file on Close.
    bool Create(const std::string& name);
    // Opens an existing lock by name.
    bool Open(const std::string& name);
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Name() const { return m_name; }

    // Takes the lock, waiting up to timeoutMs (platform::INFINITE_WAIT for no
    // limit); the wait also ends when stop is set. True when held.
    bool Lock(uint32_t timeoutMs, platform::Event* stop = nullptr);
    void Unlock();
    bool IsLocked() const { return m_locked; }
    void Close();

  private:
    bool OpenFile(const std::string& name, bool create);

    int m_fd = -1;
    bool m_locked = false;
    bool m_owner = false;
    std::string m_name;
    std::string m_path;
};
