// The name texts of the 26 device types, matched against the "[DEVICE NAME]"
// lines of the device-key file. Upper case, distinct, and none is "ZQK32S".
#pragma once

#include <array>
#include <string_view>

inline constexpr int kDeviceTypeCount = 26;

inline constexpr std::array<std::string_view, kDeviceTypeCount> kDeviceTypeNames = {
    "ZQ CAMERA",          // 0: camera without keys
    "ZQ DVR 1CH",         // 1
    "ZQ DVR 4CH FULL",    // 2
    "ZQ DVR 4CH BASIC",   // 3
    "ZQ DVR 4CH",         // 4
    "ZQ DVR 9CH",         // 5
    "ZQ DVR 16CH",        // 6
    "ZQ DVR 4CH AUTO",    // 7
    "ZQ PTZ",             // 8
    "ZQ MPEG2 DVR 4CH",   // 9
    "ZQ NVR 4CH",         // 10
    "ZQ PTZ SLAVE",       // 11
    "ZQ NVR 4CH BASIC",   // 12
    "ZQ NVR 9CH",         // 13
    "ZQ NVR 16CH",        // 14
    "ZQ MPEG2 NVR 4CH",   // 15
    "ZQ DEVICE 16",       // 16
    "ZQ PTZ SLAVE BASIC", // 17
    "ZQ PTZ PELCO",       // 18
    "ZQ K87R",            // 19: K87R family, 16 channels
    "ZQ NVR 8CH",         // 20
    "ZQ NVR 4CH PLUS",    // 21
    "ZQ K85R",            // 22: K87R family, 8 channels
    "ZQ K83R",            // 23: K87R family, 4 channels
    "ZQ NVR 16CH PLUS",   // 24
    "ZQ PTZ PELCO D",     // 25
};

constexpr bool DeviceTypeNamesDistinct() {
    for (size_t i = 0; i < kDeviceTypeNames.size(); ++i) {
        if (kDeviceTypeNames[i] == "ZQK32S")
            return false;
        for (size_t j = i + 1; j < kDeviceTypeNames.size(); ++j)
            if (kDeviceTypeNames[i] == kDeviceTypeNames[j])
                return false;
    }
    return true;
}
static_assert(DeviceTypeNamesDistinct());
