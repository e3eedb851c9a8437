/*
 * Converts SEARCH_PACKET to and from its 76-byte wire form field by field at fixed offsets, builds
 * the search, set-IP and reset requests from text fields, and formats MAC and IPv4 bytes as text.
 * A device's kind byte is looked up in one table to give its display text, the kind kept for it
 * and whether network changes are offered. Requests are built as structs and become bytes only
 * through SerializeSearchPacket; answers go the other way through ParseSearchPacket.
 */
#include "services/discovery/SearchPacket.h"

#include "core/config/TextHelpers.h"
#include "core/net/CSocketAddress.h"
#include "core/net/DeviceAddress.h"

#include <cstdio>
#include <cstring>

namespace {

// Zeroes the whole field first, then copies at most N bytes of text, so a shorter text is followed
// by zero bytes and a longer one is cut at N.
template <size_t N> void PutText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// Splits dotted text at '.' into at most four bytes; the array starts from zeros.
std::array<BYTE, 4> AddressBytes(const std::string& text) {
    std::array<BYTE, 4> b{};
    SplitStringToBytes(text, b.data(), b.size(), ".");
    return b;
}

struct KindRow {
    BYTE kind;
    const char* text;
};
// The one table read by DeviceKindText and NormalizeDeviceKind, and through the latter by
// CanChangeNetwork; several kind bytes share a text, and the first matching row wins.
constexpr KindRow kKinds[] = {
    {'2', "Video Server"},           {'S', "4CH MPEG4 DVR"},          {'U', "8CH MPEG4 DVR"},
    {'W', "16CH MPEG4 DVR"},         {'q', "4CH NETWORK DVR"},        {'r', "4CH NETWORK DVR"},
    {'s', "4CH NETWORK DVR"},        {'u', "9CH NETWORK DMR"},        {'v', "9CH NETWORK DMR"},
    {'w', "16CH NETWORK DMR"},       {0x80, "4CH NETWORK MPEG2 DVR"}, {0x84, "4CH NETWORK MPEG2 DVR"},
    {0x8A, "4CH NETWORK MPEG2 DVR"},
};

} // namespace

// Keyword 0–15, command 16, status 17, MAC 18–23, user 24–39, password 40–55, then IP, mask,
// gateway and DNS four bytes each from 56, and the two words at 72 and 74 low byte first; e.g. web
// port 3333 (0x0D05) gives b[72]=0x05, b[73]=0x0D. Copying field by field keeps the struct's
// padding off the wire.
std::array<BYTE, SEARCH_PACKET_SIZE> SerializeSearchPacket(const SEARCH_PACKET& p) {
    std::array<BYTE, SEARCH_PACKET_SIZE> b{};
    std::memcpy(&b[0], p.szKeyword, 16);
    b[16] = p.bCommand;
    b[17] = p.bStatus;
    std::memcpy(&b[18], p.bMAC.data(), 6);
    std::memcpy(&b[24], p.szUserName, 16);
    std::memcpy(&b[40], p.szPassword, 16);
    std::memcpy(&b[56], p.bIPAddress.data(), 4);
    std::memcpy(&b[60], p.bNetMask.data(), 4);
    std::memcpy(&b[64], p.bGateway.data(), 4);
    std::memcpy(&b[68], p.bDNSServer.data(), 4);
    b[72] = BYTE(p.wWebPort & 0xFF);
    b[73] = BYTE(p.wWebPort >> 8);
    b[74] = BYTE(p.wReserved & 0xFF);
    b[75] = BYTE(p.wReserved >> 8);
    return b;
}

// Reads the same offsets as SerializeSearchPacket; the size check comes first, so every index
// below is in range.
std::optional<SEARCH_PACKET> ParseSearchPacket(std::span<const BYTE> b) {
    if (b.size() != SEARCH_PACKET_SIZE)
        return std::nullopt;
    SEARCH_PACKET p;
    std::memcpy(p.szKeyword, &b[0], 16);
    p.bCommand = b[16];
    p.bStatus = b[17];
    std::memcpy(p.bMAC.data(), &b[18], 6);
    std::memcpy(p.szUserName, &b[24], 16);
    std::memcpy(p.szPassword, &b[40], 16);
    std::memcpy(p.bIPAddress.data(), &b[56], 4);
    std::memcpy(p.bNetMask.data(), &b[60], 4);
    std::memcpy(p.bGateway.data(), &b[64], 4);
    std::memcpy(p.bDNSServer.data(), &b[68], 4);
    p.wWebPort = WORD(b[72] | (b[73] << 8));
    p.wReserved = WORD(b[74] | (b[75] << 8));
    return p;
}

// Only keyword, command, address and web port are set; MAC, credentials and the other addresses
// stay zero from SEARCH_PACKET's initialisers.
SEARCH_PACKET BuildSearchRequest(const std::string& localAddress) {
    SEARCH_PACKET p;
    PutText(p.szKeyword, "ZQ_SEARCH");
    p.bCommand = SEARCH_COMMAND_SEARCH;
    p.bIPAddress = AddressBytes(localAddress);
    p.wWebPort = 3333;
    return p;
}

SEARCH_PACKET BuildNetworkRequest(BYTE command, const NetworkRequestFields& f) {
    SEARCH_PACKET p;
    // Any command other than SEARCH_COMMAND_SET_IP gets the "ZQ_RESET" keyword, while bCommand
    // keeps the value passed.
    PutText(p.szKeyword, command == SEARCH_COMMAND_SET_IP ? "ZQ_SET_IP" : "ZQ_RESET");
    p.bCommand = command;
    HexStringToBytes(f.mac, p.bMAC.data(), p.bMAC.size(), ':');
    // Cutting to SEARCH_CREDENTIAL_MAX (15) leaves at least the last of the 16 bytes zero, so the
    // field stays terminated.
    PutText(p.szUserName, f.userName.substr(0, SEARCH_CREDENTIAL_MAX));
    PutText(p.szPassword, f.password.substr(0, SEARCH_CREDENTIAL_MAX));
    p.bIPAddress = AddressBytes(f.address);
    p.bNetMask = AddressBytes(f.netMask);
    p.bGateway = AddressBytes(f.gateway);
    p.bDNSServer = AddressBytes(f.dnsServer);
    p.wWebPort = f.webPort;
    return p;
}

// 17 characters plus the terminator fit in 20; e.g. {0x00,0x1a,0x2b,0x3c,0x4d,0x5e} gives
// "00:1a:2b:3c:4d:5e".
std::string MacText(const std::array<BYTE, 6>& m) {
    char text[20];
    std::snprintf(text, sizeof text, "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}

std::string AddressText(const std::array<BYTE, 4>& a) {
    return netaddr::Format(a.data());
}

// An unlisted kind shows as "Video Server", the same text as kind '2', which is what
// NormalizeDeviceKind keeps for it.
const char* DeviceKindText(BYTE kind) {
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return row.text;
    return "Video Server";
}

BYTE NormalizeDeviceKind(BYTE kind) {
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return kind;
    return DEVICE_KIND_VIDEO_SERVER;
}

// Normalising first means an unlisted kind counts as '2' and is offered the change; a listed kind
// such as 'q' is not.
bool CanChangeNetwork(BYTE kind) {
    const BYTE k = NormalizeDeviceKind(kind);
    return k == '2' || k == 'W' || k == 'U' || k == 'S';
}
