// Whether the firmware upgrade may open for the device the background login
// reached: a supervisor only, on a model that takes network upgrades, and on
// the DVR family from firmware "1031" on.
#pragma once

#include "platform/WinTypes.h"

#include <string_view>

enum class UpgradeGateResult { Allowed, NotAdministrator, NotSupported };

constexpr const char* UPGRADE_TEXT_NOT_ADMINISTRATOR =
    "Only administrator could use upgrade firmware function";
constexpr const char* UPGRADE_TEXT_NOT_SUPPORTED = "Device doesn't support network upgrade FW";
constexpr WORD UPGRADE_REQUIRED_LEVEL = 30;
constexpr const char* UPGRADE_DVR_MIN_FIRMWARE = "1031";

UpgradeGateResult CheckUpgradeGate(WORD userLevel, std::string_view productId,
                                   std::string_view firmwareVersion);
// The message text of a refusal; empty for Allowed.
const char* UpgradeGateText(UpgradeGateResult result);
