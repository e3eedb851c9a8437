// The device's address as the operator types it: text of digits and dots is
// taken as a dotted address as it stands, anything else is a host name to
// resolve. Also the strict check of a dotted address and its text.
#pragma once

#include "core/net/CSocketAddress.h"
#include "platform/WinTypes.h"

#include <string>
#include <string_view>

namespace netaddr {

// The settings record's rule (GetAddressType): digits and dots only.
bool IsDotted(std::string_view server);
// Four dotted decimal numbers 0..255 and nothing else.
bool IsStrictDotted(std::string_view text);
// The socket address of server and port: dotted text as it stands, else the
// resolved name (CBlockingSocketException when it does not resolve).
CSocketAddress Resolve(const std::string& server, WORD port);
// "a.b.c.d" of four octets, first octet first.
std::string Format(const BYTE* octets);
// "a.b.c.d" of an address in host byte order.
std::string Format(DWORD address);

} // namespace netaddr
