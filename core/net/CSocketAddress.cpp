/*
 * Fills the sockaddr_in base and reads port and address back in host byte order; the stored fields
 * stay in network order for the socket calls.
 */
#include "core/net/CSocketAddress.h"

#include <arpa/inet.h>
#include <cstring>

CSocketAddress::CSocketAddress() {
    // Zeroing the whole base also clears sin_zero before the family is set.
    std::memset(static_cast<sockaddr_in*>(this), 0, sizeof(sockaddr_in));
    sin_family = AF_INET;
}

CSocketAddress::CSocketAddress(const char* lpszDottedAddress, WORD wPort) : CSocketAddress() {
    sin_port = htons(wPort);
    sin_addr.s_addr = lpszDottedAddress ? ::inet_addr(lpszDottedAddress) : INADDR_NONE;
}

DWORD CSocketAddress::GetIPAddress() const {
    return ntohl(sin_addr.s_addr);
}

WORD CSocketAddress::GetPort() const {
    return ntohs(sin_port);
}
