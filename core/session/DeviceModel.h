// Device-model tests on the product id (the four-character model tag of the
// login reply), the feature-mask test and the peripheral device-type list.
// The caller passes the system object's value (str_ProductID, dw_FeatureMask,
// b_MultiChannel).
#pragma once

#include "platform/WinTypes.h"

#include <string_view>

// Feature bits of the "INF" section that the program tests.
constexpr DWORD FEATURE_LINKED_DEVICE = 0x1; // linked-device (R.E.T.R.) support
constexpr DWORD FEATURE_KEY_PANEL_VARIANT = 0x2;
constexpr DWORD FEATURE_ALARM_INPUT_NAMES = 0x80;
constexpr DWORD FEATURE_DDNS_PROVIDERS = 0x200;

// Exact, case-sensitive comparisons; an empty product id matches none.
BYTE IsModelK87RFamily(std::string_view productId); // "K87R", "K85R", "K83R"
BYTE IsModelK32R(std::string_view productId);
BYTE IsModelK40T(std::string_view productId);
BYTE IsModelK77SFamily(std::string_view productId); // "K77S", "K75S", "K73S"
BYTE IsMultiChannelDevice(BYTE bMultiChannel);
// TRUE when any of dwBits is set in dwFeatureMask.
BOOL IsFeatureSupported(DWORD dwFeatureMask, DWORD dwBits);

// Position 0 to 10 of a device type in the list; 0 when it is not listed.
BYTE DeviceTypeToListIndex(BYTE bDeviceType);
// The device type at a list position; 0 for a position of 11 or more.
BYTE ListIndexToDeviceType(BYTE bIndex);
