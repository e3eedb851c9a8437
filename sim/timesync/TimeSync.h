// What the device did with the last "/SyncTime.cgi": the clock set by the
// operator, or the SNTP server and time zone it was told to follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/HttpRequest.h"

namespace sim {

struct TimeSyncRecord {
    int mode = 0; // 0 set by the operator, 1 from an SNTP server
    // Mode 0: the date and time the operator sent (local time).
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Mode 1: the server choice and the zone.
    int serverMode = 0; // 1 the device's automatic server, 0 the named one
    std::string server;
    int nationId = -1;
    int gmtHour = 0, gmtMinute = 0;
};

// Reads a "/SyncTime.cgi" request; nothing when a parameter is missing, not a
// number, out of range (a date that does not exist, a zone outside 0..74, an
// offset whose minutes and hours differ in sign), or when a named server is
// empty, longer than 27 characters or holds anything but host-name
// characters (letters, digits, "." and "-").
std::optional<TimeSyncRecord> ParseTimeSync(const HttpRequest& request);

} // namespace sim
