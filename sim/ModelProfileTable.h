// The model table: one row per product id.
#pragma once

#include "sim/ModelProfile.h"

namespace sim {

// One row per model, with fields in ModelProfile order: product id, family, channels, firmware,
// boot, 2041 and FPGA versions, MULTICH, LINKDEVICE (-1 reports masters instead), host name, model
// name and discovery kind. FindModelProfile and ModelProfileAt walk it in this order, and K87R is
// the default model.
inline constexpr ModelProfile kModelProfiles[] = {
    {"K87R", ModelFamily::Dvr, 16, "1058", "B107", "2041V11", "F108", 1, 14, "DVR-K87R", "K87R-16", 'W'},
    {"K85R", ModelFamily::Dvr, 8, "1058", "B107", "2041V11", "F108", 1, 20, "DVR-K85R", "K85R-08", 'U'},
    {"K83R", ModelFamily::Dvr, 4, "1058", "B107", "2041V11", "F108", 1, 21, "DVR-K83R", "K83R-04", 'S'},
    {"K32R", ModelFamily::TwoChannelServer, 2, "1012", "B102", "2041V10", "F103", 0, -1, "VS-K32R", "K32R",
     '2'},
    {"K77S", ModelFamily::SmallServer, 1, "1008", "B101", "2041V10", "F102", 0, -1, "VS-K77S", "K77S", '2'},
    {"K75S", ModelFamily::SmallServer, 1, "1008", "B101", "2041V10", "F102", 0, -1, "VS-K75S", "K75S", '2'},
    {"K73S", ModelFamily::SmallServer, 1, "1008", "B101", "2041V10", "F102", 0, -1, "VS-K73S", "K73S", '2'},
    {"K40T", ModelFamily::Camera, 1, "1010", "B101", "2041V10", "F101", 0, 0, "CAM-K40T", "K40T", '2'},
};

} // namespace sim
