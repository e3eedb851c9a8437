/*
 * Turns the typed device address into a socket address. Text of digits and dots goes straight to
 * inet_addr, and anything else goes to the resolver. The strict check and the formatters stand
 * apart from that path.
 */
#include "core/net/DeviceAddress.h"

#include "core/net/CBlockingSocket.h"

namespace netaddr {

bool IsDotted(std::string_view server) {
    for (char c : server)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    return true;
}

bool IsStrictDotted(std::string_view text) {
    int parts = 0;
    size_t i = 0;
    while (true) {
        size_t digits = 0;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++parts;
        if (i == text.size())
            return parts == 4;
        if (text[i] != '.' || parts == 4)
            return false;
        ++i;
    }
}

CSocketAddress Resolve(const std::string& server, WORD port) {
    if (IsDotted(server))
        return CSocketAddress(server.c_str(), port);
    return CBlockingSocket::GetHostByName(server.c_str(), port);
}

std::string Format(const BYTE* octets) {
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." + std::to_string(octets[2]) + "." +
           std::to_string(octets[3]);
}

std::string Format(DWORD address) {
    const BYTE octets[4] = {BYTE(address >> 24), BYTE(address >> 16), BYTE(address >> 8), BYTE(address)};
    return Format(octets);
}

} // namespace netaddr
