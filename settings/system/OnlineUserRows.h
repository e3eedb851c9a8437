// The rows of the online user page, read from the ONLINE section: the first
// five 24-byte entries whose name is not empty, each as the list's texts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/config/SysCfgRecords.h"

enum class OnlineModelKind {
    ServerOrSmall, // the two-channel server and the K77S family
    Camera,
    DvrOrOther,
};

struct OnlineUserRow {
    std::array<std::string, 6> cells; // name, address, level, resolution, quality, channel
};

// palConnection: the video standard of the connection (nonzero PAL texts);
// withChannel: the DVR family on a multi-channel device (the "CH" column).
std::vector<OnlineUserRow> OnlineUserRows(const SYSCFG_ONLINE& online, OnlineModelKind kind,
                                          bool palConnection, bool withChannel);
