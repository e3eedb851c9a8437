// The configuration a simulated device starts with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/config/SysCfgRecords.h"
#include "sim/ModelProfile.h"
#include "sim/SectionTable.h"
#include "sim/SimOptions.h"

namespace sim {

using SectionSet = std::array<std::vector<uint8_t>, kSectionCount>;

// Every section at its size. ONLINE stays empty: it is built from the sessions.
SectionSet BuildDefaultSections(const ModelProfile& profile, const SimOptions& options, uint16_t webPort);

// Section field offsets the simulator itself reads or writes, from the
// client's own section layouts.
namespace field {
// Offsets come from the client's own record structs, so the bytes the simulator writes sit where
// the client reads them; a change to a struct moves these offsets with it.
inline constexpr int kInfFeature = offsetof(SYSCFG_INF, dwFeature);
inline constexpr int kInfModelName = offsetof(SYSCFG_INF, szModelName);
inline constexpr int kIpAddress = offsetof(SYSCFG_IP, bIPAddress);
inline constexpr int kIpNetMask = offsetof(SYSCFG_IP, bNetMask);
inline constexpr int kIpGateway = offsetof(SYSCFG_IP, bGateway);
inline constexpr int kIpWebPort = offsetof(SYSCFG_IP, wWebPort);
inline constexpr int kIpType = offsetof(SYSCFG_IP, bIPType);
inline constexpr int kIpBitRate = offsetof(SYSCFG_IP, bBitRate);
inline constexpr int kSecureMaxUser = offsetof(SYSCFG_SECURE, bMaxUser);
inline constexpr int kSecureNames = offsetof(SYSCFG_SECURE, szUserName);
inline constexpr int kSecurePasswords = offsetof(SYSCFG_SECURE, szPassword);
inline constexpr int kSecureLevels = offsetof(SYSCFG_SECURE, bUserLevel);
inline constexpr int kSecureLifetimes = offsetof(SYSCFG_SECURE, iLifeTime);
// Slot count and text size follow the account constants the records are built with.
inline constexpr int kSecureSlots = kAccountSlots;
inline constexpr int kSecureTextSize = kAccountTextSize;
inline constexpr int kSystemTitle = offsetof(SYSCFG_SYSTEM, szTitle);
inline constexpr int kRs485Ids = offsetof(SYSCFG_RS485, bDeviceID);
inline constexpr int kRs485Kinds = offsetof(SYSCFG_RS485, bDeviceKind);
inline constexpr int kRs485Protocols = offsetof(SYSCFG_RS485, bProtocol);
inline constexpr int kRs485BaudRates = offsetof(SYSCFG_RS485, iBaudRate);
// Qualified with :: because this name hides the global constant inside this namespace.
inline constexpr int kRs485Entries = ::kRs485Entries;
inline constexpr int kPeriModels = offsetof(SYSCFG_PERI, bModel);
inline constexpr int kPeriBaudRates = offsetof(SYSCFG_PERI, iBaudRate);
inline constexpr int kPeriIds = offsetof(SYSCFG_PERI, bDeviceID);
} // namespace field

// Little-endian, with no bounds check: offset + 2 (or + 4 for PutLe32) must stay within the
// vector. PutLe16 with 0x1234 writes 0x34 and then 0x12.
void PutLe16(std::vector<uint8_t>& s, int offset, uint16_t v);
void PutLe32(std::vector<uint8_t>& s, int offset, uint32_t v);
// Reads back the little-endian value PutLe32 writes.
uint32_t GetLe32(const std::vector<uint8_t>& s, int offset);
// Zeroes the width bytes, then copies at most width characters: "CH1" in 8 bytes leaves five
// zeros, while a text of width characters or more fills the field with no terminating zero.
void PutText(std::vector<uint8_t>& s, int offset, int width, const char* text);

} // namespace sim
