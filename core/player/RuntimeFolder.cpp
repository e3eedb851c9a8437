/*
 * Finds or makes the per-user folder for player sockets and builds one player's socket path in it.
 * XDG_RUNTIME_DIR is tried first, but only when it is absolute and owned by this user. Otherwise
 * the temp folder is used, or /tmp when that is not absolute, with a folder named by the user id.
 */
#include "core/player/RuntimeFolder.h"

#include <QDir>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Creates dir (mode 0700) unless it exists, then checks it is private.
bool MakePrivateFolder(const std::string& dir) {
    // An existing entry is accepted only if the check below finds it a private folder. lstat does
    // not follow a symbolic link, so a link there fails.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(dir);
}

bool IsOwnedFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

} // namespace

bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string GetRuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/' && IsOwnedFolder(xdg)) {
        std::string dir = std::string(xdg) + "/quennet";
        if (MakePrivateFolder(dir))
            return dir;
    }
    std::string temp = QDir::tempPath().toStdString();
    if (temp.empty() || temp[0] != '/')
        temp = "/tmp";
    std::string dir = temp + "/quennet-" + std::to_string(::getuid());
    return MakePrivateFolder(dir) ? dir : std::string();
}

std::string PlayerChannelPath(int64_t playerProcessId) {
    if (playerProcessId <= 0)
        return {};
    const std::string dir = GetRuntimeFolder();
    if (dir.empty())
        return {};
    std::string path = dir + "/Replayon-" + std::to_string(playerProcessId) + ".sock";
    // The path must be shorter than sun_path so that its terminating NUL still fits.
    if (path.size() >= sizeof(sockaddr_un{}.sun_path))
        return {};
    return path;
}
