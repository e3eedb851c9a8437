// The configuration a simulated device starts with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/ModelProfile.h"
#include "sim/SectionTable.h"
#include "sim/SimOptions.h"

namespace sim {

using SectionSet = std::array<std::vector<uint8_t>, kSectionCount>;

// Every section at its size. ONLINE stays empty: it is built from the sessions.
SectionSet BuildDefaultSections(const ModelProfile& profile, const SimOptions& options, uint16_t webPort);

// Section field offsets the simulator itself reads or writes.
namespace field {
inline constexpr int kInfFeature = 0x14;
inline constexpr int kInfModelName = 0x18;
inline constexpr int kIpAddress = 0x04;
inline constexpr int kIpNetMask = 0x08;
inline constexpr int kIpGateway = 0x0c;
inline constexpr int kIpWebPort = 0x10;
inline constexpr int kIpType = 0x16;
inline constexpr int kIpBitRate = 0x17;
inline constexpr int kSecureMaxUser = 0x02;
inline constexpr int kSecureNames = 0x08;
inline constexpr int kSecurePasswords = 0x58;
inline constexpr int kSecureLevels = 0xa8;
inline constexpr int kSecureLifetimes = 0xb0;
inline constexpr int kSecureSlots = 5;
inline constexpr int kSecureTextSize = 16;
inline constexpr int kSystemTitle = 0x14;
inline constexpr int kRs485Ids = 0x0c;
inline constexpr int kRs485Kinds = 0x1c;
inline constexpr int kRs485Protocols = 0x2c;
inline constexpr int kRs485BaudRates = 0x3c;
inline constexpr int kRs485Entries = 16;
inline constexpr int kPeriModels = 0x02;
inline constexpr int kPeriBaudRates = 0x04;
inline constexpr int kPeriIds = 0x0c;
} // namespace field

void PutLe16(std::vector<uint8_t>& s, int offset, uint16_t v);
void PutLe32(std::vector<uint8_t>& s, int offset, uint32_t v);
uint32_t GetLe32(const std::vector<uint8_t>& s, int offset);
void PutText(std::vector<uint8_t>& s, int offset, int width, const char* text);

} // namespace sim
