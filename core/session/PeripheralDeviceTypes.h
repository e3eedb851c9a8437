// The peripheral device-type list: device types (0 the camera, 1 to 7 and 9
// recorders, 8 a PTZ camera, 25 a PTZ camera on the PELCO D protocol) in the
// order of their list positions.
#pragma once

#include "platform/WinTypes.h"

#include <array>

inline constexpr std::array<BYTE, 11> kPeripheralDeviceTypes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 25};
