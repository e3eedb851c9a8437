#include "sim/SectionTable.h"

#include <cstring>

namespace sim {

namespace {

constexpr SectionInfo kSectionInfo[kSectionCount] = {
    {"INF", 44, true},      {"IP", 24, true},       {"SECURE", 196, true}, {"DNS", 12, true},
    {"SMTP", 440, true},    {"FTP", 104, true},     {"PPPOE", 68, true},   {"SYSTEM", 36, true},
    {"SNTP", 36, true},     {"IMG", 12, false},     {"RS485", 124, true},  {"ALARM", 24, true},
    {"ONLINE", 240, false}, {"DVRLIVE", 772, true}, {"DVROSD", 20, false}, {"DVRREC", 132, true},
    {"PERI", 16, true},
};

constexpr uint8_t kServerAll[] = {kSecINF,    kSecIP,   kSecSECURE, kSecDNS,   kSecSMTP,  kSecFTP, kSecPPPOE,
                                  kSecSYSTEM, kSecSNTP, kSecIMG,    kSecRS485, kSecALARM, kSecPERI};
constexpr uint8_t kDvrAll[] = {kSecINF,   kSecIP,    kSecSECURE,  kSecDNS,    kSecSMTP,
                               kSecFTP,   kSecPPPOE, kSecSYSTEM,  kSecSNTP,   kSecIMG,
                               kSecRS485, kSecALARM, kSecDVRLIVE, kSecDVROSD, kSecDVRREC};

constexpr int LayoutSize(std::span<const uint8_t> layout) {
    int n = 0;
    for (uint8_t s : layout)
        n += kSectionInfo[s].size;
    return n;
}
static_assert(LayoutSize(kServerAll) == kServerAllFixedSize);
static_assert(LayoutSize(kDvrAll) == kDvrAllFixedSize);

} // namespace

int FindSectionOption(std::string_view name) {
    for (int i = 0; i < kSectionCount; ++i) {
        if (name == kSectionInfo[i].name)
            return i;
    }
    return name == "ALL" ? kSecALL : -1;
}

const SectionInfo& SectionAt(int option) {
    return kSectionInfo[option];
}

bool ModelHasSection(const ModelProfile& profile, int option) {
    if (option < 0 || option >= kSectionCount)
        return false;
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
