// An IPv4 socket address laid out exactly as sockaddr_in, so that it can be
// handed to the socket calls directly.
#pragma once

#include "platform/WinTypes.h"

#include <netinet/in.h>
#include <sys/socket.h>

class CSocketAddress : public sockaddr_in {
  public:
    // IPv4, port 0, address 0.
    CSocketAddress();
    // A dotted IPv4 text (inet_addr conversion: a text that is not an address
    // gives 255.255.255.255) and a port in host order.
    CSocketAddress(const char* lpszDottedAddress, WORD wPort);

    operator sockaddr*() { return reinterpret_cast<sockaddr*>(static_cast<sockaddr_in*>(this)); }
    operator const sockaddr*() const {
        return reinterpret_cast<const sockaddr*>(static_cast<const sockaddr_in*>(this));
    }

    // The address in host byte order: the first octet is the top byte.
    DWORD GetIPAddress() const;
    // The port in host byte order.
    WORD GetPort() const;
};

static_assert(sizeof(CSocketAddress) == 16, "CSocketAddress must be laid out as sockaddr_in");
