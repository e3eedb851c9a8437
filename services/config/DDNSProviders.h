// The dynamic-DNS provider names a device stores. The position is the
// provider's number in the page's values; the page offers the first three.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr const char* g_DDNSProviderNames[] = {"custom", "dyndns", "statdns", "pelliqua"};
inline constexpr size_t kDDNSProviderCount = sizeof g_DDNSProviderNames / sizeof g_DDNSProviderNames[0];
inline constexpr int kDDNSChoiceCount = 3;

// The number of a name among the page's choices; -1 for any other name.
inline int DDNSChoiceIndex(std::string_view name) {
    for (int i = 0; i < kDDNSChoiceCount; ++i)
        if (name == g_DDNSProviderNames[i])
            return i;
    return -1;
}
