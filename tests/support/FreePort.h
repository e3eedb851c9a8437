// A loopback TCP port that is free now, below the system's ephemeral range,
// so that the simulators other suites start on port 0 cannot take it first.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testsupport {

inline uint16_t FreePortBelowEphemeralRange() {
    for (int i = 0; i < 2000; ++i) {
        const uint16_t candidate = uint16_t(20000 + (::getpid() * 7 + i) % 10000);
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(candidate);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (free)
            return candidate;
    }
    return 0;
}

} // namespace testsupport
