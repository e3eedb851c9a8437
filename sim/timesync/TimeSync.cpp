/*
 * Validates a "/SyncTime.cgi" request into a TimeSyncRecord and stores it in the device state,
 * answering 400 for any invalid request. Mode 0 takes a full local date and time. Mode 1 takes a
 * server choice, a zone number and a signed GMT offset.
 */
#include "sim/timesync/TimeSync.h"

#include "sim/CommandHandlers.h"

namespace sim {

namespace {

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, which ParseTimeSync checks before calling. February has 29 days in leap
    // years: 2000 is one, while 2100 would not be.
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool IsHostName(const std::string& s) {
    if (s.empty() || s.size() > 27)
        return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::optional<TimeSyncRecord> ParseTimeSync(const HttpRequest& request) {
    const auto mode = IntParam(request, "Mode", 0, 1);
    if (!mode)
        return std::nullopt;
    TimeSyncRecord r;
    r.mode = *mode;
    if (r.mode == 0) {
        const auto y = IntParam(request, "Year", 1970, 2099);
        const auto mo = IntParam(request, "Month", 1, 12);
        const auto h = IntParam(request, "Hour", 0, 23);
        const auto mi = IntParam(request, "Minute", 0, 59);
        const auto s = IntParam(request, "Second", 0, 59);
        if (!y || !mo || !h || !mi || !s)
            return std::nullopt;
        // Day is read after year and month so that its upper bound fits them. Example: Day=29 with
        // Year=2023 and Month=2 is refused.
        const auto d = IntParam(request, "Day", 1, DaysInMonth(*y, *mo));
        if (!d)
            return std::nullopt;
        r.year = *y;
        r.month = *mo;
        r.day = *d;
        r.hour = *h;
        r.minute = *mi;
        r.second = *s;
        return r;
    }
    const auto serverMode = IntParam(request, "ServerMode", 0, 1);
    const auto nation = IntParam(request, "NationID", 0, 74);
    // Together with the minute range, the offset spans -12:59 to +13:59 before the sign check.
    const auto h = IntParam(request, "Hour", -12, 13);
    const auto mi = IntParam(request, "Minute", -59, 59);
    if (!serverMode || !nation || !h || !mi)
        return std::nullopt;
    // A zero hour or minute pairs with any sign. Example: Hour=0 with Minute=-30 is kept as a
    // negative half-hour offset.
    if ((*h < 0 && *mi > 0) || (*h > 0 && *mi < 0))
        return std::nullopt;
    r.serverMode = *serverMode;
    if (r.serverMode == 0) {
        const std::string* server = request.Param("Server");
        if (!server || !IsHostName(*server))
            return std::nullopt;
        r.server = *server;
    } else if (request.Param("Server")) {
        return std::nullopt; // the automatic server takes no name
    }
    r.nationId = *nation;
    r.gmtHour = *h;
    r.gmtMinute = *mi;
    return r;
}

CommandReply HandleSyncTime(CommandContext& ctx) {
    const std::optional<TimeSyncRecord> sync = ParseTimeSync(ctx.request);
    if (!sync)
        return CommandReply::Status(400);
    ctx.state.SetTimeSync(*sync);
    return CommandReply::Status(200);
}

} // namespace sim
