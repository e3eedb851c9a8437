/*
 * Builds the device's section table at compile time from the client's section names and sizes,
 * adding a writable flag of its own for each section. It checks that both "ALL" layouts add up to
 * their fixed sizes, then answers lookups by name, by option number and by model family.
 */
#include "sim/SectionTable.h"

#include <array>
#include <cstring>

#include "core/config/SysCfgSections.h"

namespace sim {

namespace {

// Names and sizes are the client's own option table; only the writable flag is the device's.
constexpr bool kWritable[kSectionCount] = {true, true,  true,  true, true,  true,  true,  true, true,
                                           false, true, true, false, true, false, true, true};

constexpr std::array<SectionInfo, kSectionCount> BuildSectionInfo() {
    std::array<SectionInfo, kSectionCount> info{};
    // Section i pairs with kWritable[i], so IMG (9), ONLINE (12) and DVROSD (14) come out
    // read-only.
    for (int i = 0; i < kSectionCount; ++i)
        info[size_t(i)] = {g_SysCfgSections[i].lpszName, uint16_t(g_SysCfgSections[i].dwSize), kWritable[i]};
    return info;
}
constexpr std::array<SectionInfo, kSectionCount> kSectionInfo = BuildSectionInfo();

constexpr std::span<const uint8_t> kServerAll(kAllLayoutServer);
constexpr std::span<const uint8_t> kDvrAll(kAllLayoutDvr);

constexpr int LayoutSize(std::span<const uint8_t> layout) {
    int n = 0;
    for (uint8_t s : layout)
        n += kSectionInfo[s].size;
    return n;
}
// Compilation fails if a section size changes so that a layout no longer adds up to its fixed
// "ALL" size.
static_assert(LayoutSize(kServerAll) == kServerAllFixedSize);
static_assert(LayoutSize(kDvrAll) == kDvrAllFixedSize);

} // namespace

int FindSectionOption(std::string_view name) {
    for (int i = 0; i < kSectionCount; ++i) {
        if (name == kSectionInfo[i].name)
            return i;
    }
    // "ALL" is tried only after the 17 real names and maps to option 17.
    return name == "ALL" ? kSecALL : -1;
}

const SectionInfo& SectionAt(int option) {
    // No bounds check: option must be 0..16, never kSecALL.
    return kSectionInfo[option];
}

bool ModelHasSection(const ModelProfile& profile, int option) {
    if (option < 0 || option >= kSectionCount)
        return false;
    // Servers and cameras lack the three DVR sections; DVRs lack PERI. Option 17 ("ALL") is
    // rejected above.
    if (IsServerFamily(profile))
        return option != kSecDVRLIVE && option != kSecDVROSD && option != kSecDVRREC;
    return option != kSecPERI;
}

std::span<const uint8_t> AllLayout(const ModelProfile& profile) {
    if (IsServerFamily(profile))
        return kServerAll;
    return kDvrAll;
}

} // namespace sim
