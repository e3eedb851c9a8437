/*
 * Decides whether the firmware-upgrade dialog may open for a device, and turns a refusal into its
 * message text.
 */
#include "login/UpgradeGate.h"

#include "core/config/TextHelpers.h"
#include "core/session/DeviceModel.h"

UpgradeGateResult CheckUpgradeGate(WORD userLevel, std::string_view productId,
                                   std::string_view firmwareVersion) {
    // The level is checked before the model, so a user who is not a supervisor gets the
    // administrator message even on a model that could never be upgraded.
    if (userLevel != UPGRADE_REQUIRED_LEVEL)
        return UpgradeGateResult::NotAdministrator;
    if (IsModelK87RFamily(productId)) {
        // A firmware older than the threshold; a text that is not four
        // characters long compares as -1 and passes.
        if (CompareVersion(UPGRADE_DVR_MIN_FIRMWARE, firmwareVersion) == 2)
            return UpgradeGateResult::NotSupported;
        return UpgradeGateResult::Allowed;
    }
    if (IsModelK32R(productId) || IsModelK77SFamily(productId) || IsModelK40T(productId))
        return UpgradeGateResult::Allowed;
    // Any model that is not named above is refused.
    return UpgradeGateResult::NotSupported;
}

const char* UpgradeGateText(UpgradeGateResult result) {
    switch (result) {
    case UpgradeGateResult::NotAdministrator:
        return UPGRADE_TEXT_NOT_ADMINISTRATOR;
    case UpgradeGateResult::NotSupported:
        return UPGRADE_TEXT_NOT_SUPPORTED;
    // Allowed, and any other value, gives an empty text.
    default:
        return "";
    }
}
