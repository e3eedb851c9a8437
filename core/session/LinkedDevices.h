// Linked devices as the device information reports them: plain values that
// the login hands to the main window, which keeps the linked-device list.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

constexpr int kMaxLinkedDevices = 30;
constexpr BYTE kMaxDeviceType = 25;
constexpr BYTE kDeviceKindDisplay = 2;
constexpr BYTE kDeviceKindPtz = 4;

struct LinkedDeviceEntry {
    WORD wBaudRate = 0;
    BYTE bID = 0;
    BYTE bType = 0;
    BYTE bKind = kDeviceKindDisplay;
    bool operator==(const LinkedDeviceEntry&) const = default;
};

struct LinkedDeviceList {
    std::vector<LinkedDeviceEntry> entries; // in the order of the reply
    bool hasRetrState = false;              // "RETR" was read
    int retrState = 0;
    // The display device to make current after the login (kind mask, n-th
    // entry of that kind); negative when none is to be chosen.
    BYTE makeCurrentKind = kDeviceKindDisplay;
    int makeCurrentIndex = -1;
};
