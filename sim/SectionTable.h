// The configuration sections: option names, sizes and the "ALL" layouts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sim/ModelProfile.h"

namespace sim {

enum SectionId : uint8_t {
    kSecINF = 0,
    kSecIP = 1,
    kSecSECURE = 2,
    kSecDNS = 3,
    kSecSMTP = 4,
    kSecFTP = 5,
    kSecPPPOE = 6,
    kSecSYSTEM = 7,
    kSecSNTP = 8,
    kSecIMG = 9,
    kSecRS485 = 10,
    kSecALARM = 11,
    kSecONLINE = 12,
    kSecDVRLIVE = 13,
    kSecDVROSD = 14,
    kSecDVRREC = 15,
    kSecPERI = 16,
    kSecALL = 17,
};

inline constexpr int kSectionCount = 17; // real sections; "ALL" is option 17

struct SectionInfo {
    const char* name;
    uint16_t size; // ONLINE: the largest reply (5 to 10 entries of 24 bytes)
    bool writable;
};

inline constexpr uint16_t kOnlineEntrySize = 24;
inline constexpr uint16_t kOnlineMaxSize = 240;
inline constexpr uint16_t kServerAllFixedSize = 1136;
inline constexpr uint16_t kDvrAllFixedSize = 2044;

// Option index (0..17) of a name, or -1.
int FindSectionOption(std::string_view name);
const SectionInfo& SectionAt(int option); // 0..16

// Whether a model keeps a section at all (servers have no DVR sections, DVRs no PERI).
bool ModelHasSection(const ModelProfile& profile, int option);

// The fixed sections of "ALL" for a model, in reply order (ONLINE follows them).
std::span<const uint8_t> AllLayout(const ModelProfile& profile);

} // namespace sim
