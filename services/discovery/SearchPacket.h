// The 76-byte discovery datagram (search, set-IP and reset requests and the
// devices' answers) and the device kinds it names. Pure functions over bytes:
// little-endian numbers, IPv4 addresses first octet first.
#pragma once

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

constexpr size_t SEARCH_PACKET_SIZE = 76;
constexpr BYTE SEARCH_COMMAND_SEARCH = 1;
constexpr BYTE SEARCH_COMMAND_SET_IP = 2;
constexpr BYTE SEARCH_COMMAND_RESET = 3;
// The device kind of an answer that names none of the known kinds.
constexpr BYTE DEVICE_KIND_VIDEO_SERVER = '2';
// Longest user name and password a set-IP or reset request carries.
constexpr size_t SEARCH_CREDENTIAL_MAX = 15;

struct SEARCH_PACKET {
    char szKeyword[16] = {};
    BYTE bCommand = 0;
    BYTE bStatus = 0;
    std::array<BYTE, 6> bMAC{};
    char szUserName[16] = {};
    char szPassword[16] = {};
    std::array<BYTE, 4> bIPAddress{};
    std::array<BYTE, 4> bNetMask{};
    std::array<BYTE, 4> bGateway{};
    std::array<BYTE, 4> bDNSServer{};
    WORD wWebPort = 0;
    WORD wReserved = 0;
};

std::array<BYTE, SEARCH_PACKET_SIZE> SerializeSearchPacket(const SEARCH_PACKET& packet);
// Nothing unless the datagram is exactly 76 bytes long.
std::optional<SEARCH_PACKET> ParseSearchPacket(std::span<const BYTE> bytes);

// The search request: "ZQ_SEARCH", command 1, this computer's address and
// web port 3333.
SEARCH_PACKET BuildSearchRequest(const std::string& localAddress);

// The fields of a set-IP or reset request as the search dialog holds them.
struct NetworkRequestFields {
    std::string mac; // "00:1a:2b:3c:4d:5e"
    std::string userName, password;
    std::string address, netMask, gateway, dnsServer;
    WORD webPort = 0;
};
// "ZQ_SET_IP"/2 or "ZQ_RESET"/3 with the fields converted to bytes.
SEARCH_PACKET BuildNetworkRequest(BYTE command, const NetworkRequestFields& fields);

// "%.2x:%.2x:…" of six bytes and "%d.%d.%d.%d" of four.
std::string MacText(const std::array<BYTE, 6>& mac);
std::string AddressText(const std::array<BYTE, 4>& address);

// The DEVICE column text of a kind byte, and the kind kept for the device
// ('2' for a kind that is not listed).
const char* DeviceKindText(BYTE kind);
BYTE NormalizeDeviceKind(BYTE kind);
// Set-IP and reset are offered to kinds '2', 'W', 'U' and 'S'.
bool CanChangeNetwork(BYTE kind);
