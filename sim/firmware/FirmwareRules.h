// What the device checks of a firmware upload beyond sizes and order: the
// part types its model takes, and which planned fault strikes a part.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/ModelProfile.h"
#include "sim/SimOptions.h"

namespace sim {

// Part files of the DVR family are numbered by slot (0 to 17); the packed
// image's parts are named "KERNEL", "BOOT", "HTML" (or left empty) on the
// chunked protocol and numbered 0 to 2 on the streamed one.
bool ChunkedTypeAllowed(const ModelProfile& profile, const std::string& type);
int StreamedLastType(const ModelProfile& profile);

// The fault planned for the part received after `partsReceived` whole parts.
std::optional<FaultSpec> FirmwareFaultFor(const std::vector<FaultSpec>& faults, size_t partsReceived);
// The byte of a part of `size` bytes where a stall or a drop strikes.
size_t FaultOffset(const FaultSpec& fault, size_t size);

} // namespace sim
