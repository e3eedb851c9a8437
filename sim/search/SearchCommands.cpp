// The event log ("/Getlog.cgi", "/ClearLog.cgi"), the disk list
// ("/GetDvrHDD.cgi"), the recording search list ("/GetSearchList.cgi") and the
// playback search ("/SearchPlayBack.cgi").
#include "sim/CommandHandlers.h"

namespace sim {

namespace {

bool IsDvr(const CommandContext& ctx) {
    return ctx.state.Profile().family == ModelFamily::Dvr;
}

} // namespace

CommandReply HandleGetLog(CommandContext& ctx) {
    const std::string* state = ctx.request.Param("STATE");
    if (!state)
        return CommandReply::Status(400);
    // COUNT reports the held entries plus any skew and moves no cursor.
    if (*state == "COUNT")
        return CommandReply::Text("COUNT=" + std::to_string(ctx.state.Log().CountReported()) + ";");
    if (*state != "LAST" && *state != "PRE")
        return CommandReply::Status(400);
    // LAST restarts this session's paging at the newest page; the only other state that reaches
    // here is PRE.
    return CommandReply{200, ctx.state.Log().Page(ctx.session->id, *state == "LAST"), false};
}

CommandReply HandleClearLog(CommandContext& ctx) {
    // Clearing also forgets every session's cursor, so a following PRE returns an empty page.
    ctx.state.Log().Clear();
    return CommandReply::Status(200);
}

CommandReply HandleGetDvrHdd(CommandContext& ctx) {
    // Only DVR-family profiles serve disks and recordings; other families get 404.
    if (!IsDvr(ctx))
        return CommandReply::Status(404);
    return CommandReply{200, ctx.state.Recordings().DiskReply(), false};
}

CommandReply HandleGetSearchList(CommandContext& ctx) {
    if (!IsDvr(ctx))
        return CommandReply::Status(404);
    const std::string* state = ctx.request.Param("STATE");
    const auto disk = IntParam(ctx.request, "HDD", 0, 255);
    // HDD is only range-checked, so a disk missing from the bitmap yields an empty list rather
    // than an error.
    if (!state || (*state != "LAST" && *state != "PREV") || !disk)
        return CommandReply::Status(400);
    int type = 8; // no "TYPE": every kind
    // A TYPE that is present must be a number naming one of the five known kinds. An unknown kind
    // is refused, not treated as all.
    if (ctx.request.Param("TYPE")) {
        const auto t = IntParam(ctx.request, "TYPE", 0, 255);
        if (!t || !KnownSearchType(*t))
            return CommandReply::Status(400);
        type = *t;
    }
    return CommandReply{200, ctx.state.Recordings().Page(ctx.session->id, *state == "LAST", *disk, type),
                        false};
}

CommandReply HandleSearchPlayBack(CommandContext& ctx) {
    if (!IsDvr(ctx))
        return CommandReply::Status(404);
    const HttpRequest& r = ctx.request;
    const std::string* type = r.Param("searchType");
    if (!type || (*type != "time" && *type != "event"))
        return CommandReply::Status(400);
    // Event searches also need a channel within the profile's channel count and an eventType of 0
    // or 1.
    if (*type == "event" &&
        (!IntParam(r, "channelNum", 0, ctx.state.Profile().channels - 1) || !IntParam(r, "eventType", 0, 1)))
        return CommandReply::Status(400);
    // Each field is checked on its own, so day 31 passes for any month.
    if (!IntParam(r, "year", 0, 99) || !IntParam(r, "month", 1, 12) || !IntParam(r, "day", 1, 31) ||
        !IntParam(r, "hour", 0, 23) || !IntParam(r, "min", 0, 59) || !IntParam(r, "sec", 0, 59))
        return CommandReply::Status(400);
    const std::string* hdd = r.Param("hddNum");
    if (!hdd)
        return CommandReply::Status(400);
    // ALL covers every disk. A number must name a disk set in the bitmap.
    if (*hdd != "ALL") {
        const auto disk = IntParam(r, "hddNum", 0, 255);
        if (!disk || !ctx.state.Recordings().HasDisk(*disk))
            return CommandReply::Status(400);
    }
    RecordingIndex::PlaybackSearch search;
    // Every parameter except Cookie is kept, in request order, for inspection.
    for (const auto& p : r.params)
        if (p.first != "Cookie")
            search.params.push_back(p);
    ctx.state.Recordings().AddPlaybackSearch(std::move(search));
    return CommandReply::Status(200);
}

} // namespace sim
