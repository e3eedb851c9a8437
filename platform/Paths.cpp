/*
 * Finds folders and the local address. The program folder comes from an environment override, the
 * running application or the executable link, the desktop from Qt's standard paths, and the
 * address from the first usable IPv4 interface.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

namespace platform {

std::string GetProgramFolder() {
    if (const char* home = std::getenv("QUENNET_HOME"); home && *home) {
        std::string h = home;
        // Trailing slashes are removed, but a lone "/" stays.
        while (h.size() > 1 && h.back() == '/')
            h.pop_back();
        return h;
    }
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();
    char buf[4096];
    // readlink adds no terminator, so exactly n bytes are taken as the path.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string exe(buf, size_t(n));
    size_t slash = exe.rfind('/');
    // An executable in the root, or a path with no slash, gives "/" rather than an empty string.
    return slash == std::string::npos || slash == 0 ? "/" : exe.substr(0, slash);
}

std::string ProgramFile(const std::string& name) { return GetProgramFolder() + "/" + name; }

std::string GetDesktopFolder() {
    QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (d.isEmpty())
        d = QDir::homePath() + "/Desktop";
    return d.toStdString();
}

std::string GetLocalIPv4Address() {
    std::string result = "127.0.0.1";
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return result;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        // Down and loopback interfaces are skipped; the first address in list order wins.
        if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        auto* sin = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
        if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
            result = text;
            break;
        }
    }
    ::freeifaddrs(list);
    return result;
}

bool CreateFolderPath(const std::string& path) {
    // An empty path is refused before Qt sees it.
    if (path.empty())
        return false;
    return QDir().mkpath(QString::fromStdString(path));
}

} // namespace platform
