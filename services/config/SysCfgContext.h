// What the settings window's loading and writers need to know of the device:
// its model family, its firmware version and its feature bits.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

struct App_Struct;

enum class DeviceFamily {
    Other,
    Dvr,  // K87R, K85R, K83R
    K32R, // the two-channel video server
    K40T, // the camera
    K77S, // K77S, K75S, K73S
};

DeviceFamily FamilyOfProduct(std::string_view productId);

struct SysCfgContext {
    DeviceFamily family = DeviceFamily::Other;
    std::string firmware; // four characters
    DWORD featureMask = 0;
    BOOL multiChannel = FALSE;

    // The system object's product id, firmware, feature mask and channel flag.
    static SysCfgContext FromApp(const App_Struct& app);

    bool IsDvr() const { return family == DeviceFamily::Dvr; }
    // The two-channel server, the camera and the K77S family.
    bool IsServer() const {
        return family == DeviceFamily::K32R || family == DeviceFamily::K40T || family == DeviceFamily::K77S;
    }
    // Firmware is the threshold or newer (a version text that is not four
    // characters long counts as newer).
    bool AtLeast(std::string_view threshold) const;
    // The newer PPPOE layout (32-byte texts): DVR family from "1052", servers from "1007".
    bool NewPppoeLayout() const { return AtLeast(IsServer() ? "1007" : "1052"); }
    bool HasFeature(DWORD bits) const { return (featureMask & bits) != 0; }
};
