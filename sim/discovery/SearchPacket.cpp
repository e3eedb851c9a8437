/*
 * Converts the 76-byte discovery datagram to and from SearchPacket at fixed offsets: a 16-byte
 * keyword, the command and status bytes, a 6-byte MAC, 16-byte name and password fields, four
 * 4-byte IPv4 addresses, then the web port and a reserved word. Both functions use the same layout
 * and copy every byte, so a parsed packet serializes back to identical bytes.
 */
#include "sim/discovery/SearchPacket.h"

#include <cstring>

namespace sim {

namespace {

std::string Text(const char (&field)[16]) {
    // The fields need not be NUL-terminated; strnlen stops at 16, so a full field yields all 16
    // characters.
    return std::string(field, strnlen(field, sizeof field));
}

} // namespace

std::string SearchPacket::UserName() const {
    return Text(userName);
}
std::string SearchPacket::Password() const {
    return Text(password);
}

std::optional<SearchPacket> ParseSearchPacket(std::span<const uint8_t> b) {
    // Only an exact size is accepted; shorter or longer datagrams are rejected, not truncated or
    // padded.
    if (b.size() != kSearchPacketSize)
        return std::nullopt;
    SearchPacket p;
    std::memcpy(p.keyword, &b[0], 16);
    p.command = b[16];
    p.status = b[17];
    std::memcpy(p.mac.data(), &b[18], 6);
    std::memcpy(p.userName, &b[24], 16);
    std::memcpy(p.password, &b[40], 16);
    std::memcpy(p.ipAddress.data(), &b[56], 4);
    std::memcpy(p.netMask.data(), &b[60], 4);
    std::memcpy(p.gateway.data(), &b[64], 4);
    std::memcpy(p.dnsServer.data(), &b[68], 4);
    // The 16-bit fields are little-endian: bytes 0x50, 0x00 give web port 80.
    p.webPort = static_cast<uint16_t>(b[72] | (b[73] << 8));
    p.reserved = static_cast<uint16_t>(b[74] | (b[75] << 8));
    return p;
}

std::array<uint8_t, kSearchPacketSize> SerializeSearchPacket(const SearchPacket& p) {
    std::array<uint8_t, kSearchPacketSize> b{};
    std::memcpy(&b[0], p.keyword, 16);
    b[16] = p.command;
    b[17] = p.status;
    std::memcpy(&b[18], p.mac.data(), 6);
    std::memcpy(&b[24], p.userName, 16);
    std::memcpy(&b[40], p.password, 16);
    std::memcpy(&b[56], p.ipAddress.data(), 4);
    std::memcpy(&b[60], p.netMask.data(), 4);
    std::memcpy(&b[64], p.gateway.data(), 4);
    std::memcpy(&b[68], p.dnsServer.data(), 4);
    b[72] = static_cast<uint8_t>(p.webPort & 0xFF);
    b[73] = static_cast<uint8_t>(p.webPort >> 8);
    b[74] = static_cast<uint8_t>(p.reserved & 0xFF);
    b[75] = static_cast<uint8_t>(p.reserved >> 8);
    return b;
}

} // namespace sim
