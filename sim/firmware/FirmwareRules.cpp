/*
 * Decides which firmware part types a model accepts on each protocol, and which planned fault hits
 * a part and at which byte. The fault is looked up by the count of parts already stored.
 */
#include "sim/firmware/FirmwareRules.h"

#include "sim/DeviceState.h"

namespace sim {

namespace {
constexpr int kLastPartSlot = 17;
constexpr int kLastPackedType = 2;
} // namespace

bool ChunkedTypeAllowed(const ModelProfile& profile, const std::string& type) {
    if (profile.family == ModelFamily::Dvr) {
        const int slot = FirmwareTypeNumber(type);
        return slot >= 0 && slot <= kLastPartSlot;
    }
    return type.empty() || type == "KERNEL" || type == "BOOT" || type == "HTML";
}

int StreamedLastType(const ModelProfile& profile) {
    return profile.family == ModelFamily::Dvr ? kLastPartSlot : kLastPackedType;
}

std::optional<FaultSpec> FirmwareFaultFor(const std::vector<FaultSpec>& faults, size_t partsReceived) {
    for (const FaultSpec& f : faults)
        if (f.frame == partsReceived)
            return f;
    return std::nullopt;
}

size_t FaultOffset(const FaultSpec& fault, size_t size) {
    if (fault.kind == FaultKind::CloseAfterHead)
        return 0;
    // Example: value 1000 on a 4096-byte part strikes at byte 1000. A value of 0, a negative value
    // or one of 4096 or more falls back to byte 2048.
    if (fault.value > 0 && size_t(fault.value) < size)
        return size_t(fault.value);
    return size / 2;
}

} // namespace sim
