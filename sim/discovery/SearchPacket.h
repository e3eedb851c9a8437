// The 76-byte discovery datagram: search, set-IP and reset requests and the
// device's answers. Pure functions over bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sim {

inline constexpr size_t kSearchPacketSize = 76;
inline constexpr uint8_t kSearchCommand = 1;
inline constexpr uint8_t kSetIpCommand = 2;
inline constexpr uint8_t kResetCommand = 3;
inline constexpr uint16_t kDiscoveryPort = 7777;
inline constexpr uint16_t kDiscoveryReplyPort = 3332;

struct SearchPacket {
    char keyword[16] = {};
    uint8_t command = 0;
    uint8_t status = 0;
    std::array<uint8_t, 6> mac{};
    char userName[16] = {};
    char password[16] = {};
    std::array<uint8_t, 4> ipAddress{};
    std::array<uint8_t, 4> netMask{};
    std::array<uint8_t, 4> gateway{};
    std::array<uint8_t, 4> dnsServer{};
    uint16_t webPort = 0;
    uint16_t reserved = 0;

    std::string UserName() const;
    std::string Password() const;
};

// Nothing when the datagram is not 76 bytes long.
std::optional<SearchPacket> ParseSearchPacket(std::span<const uint8_t> bytes);
std::array<uint8_t, kSearchPacketSize> SerializeSearchPacket(const SearchPacket& packet);

inline constexpr size_t kSearchPasswordOffset = 40; // for the log's redaction

} // namespace sim
