/*
 * Implements the four DVR key=value commands over the DvrSettings held by DeviceState. Each
 * handler first checks that the device is a DVR whose firmware has these commands, and answers 404
 * otherwise. The setters read the change flags, collect each flagged group's values into a copy of
 * the current settings, and store the copy only when every value passed. A 400 therefore leaves
 * the settings as they were.
 */
#include "sim/dvr/DvrCommands.h"

#include "sim/dvr/DvrSettings.h"

namespace sim {

namespace {

bool HasDvrKeyValueCommands(DeviceState& state) {
    const std::string& fw = state.Firmware();
    // Firmware is compared as text. A 4-character string qualifies from "1058" upward in lexical
    // order, so "1060" passes and "1057" fails; a string of any other length is taken as having
    // the commands.
    return state.Profile().family == ModelFamily::Dvr && (fw.size() != 4 || fw >= "1058");
}

// A change flag: 0 or 1; a missing flag counts as 0.
std::optional<bool> Flag(const HttpRequest& r, const char* name) {
    // An absent flag means no change. A flag that is present but not 0 or 1 gives nullopt, which
    // the callers turn into 400.
    if (!r.Param(name))
        return false;
    const auto v = IntParam(r, name, 0, 1);
    if (!v)
        return std::nullopt;
    return *v == 1;
}

// Reads a value that must be there and in range; clears ok otherwise.
int Need(const HttpRequest& r, const char* name, int lo, int hi, bool& ok) {
    // On a failure this returns lo so reading can go on; only ok carries the outcome, and the
    // caller checks it once after all groups.
    const auto v = IntParam(r, name, lo, hi);
    if (!v) {
        ok = false;
        return lo;
    }
    return *v;
}

} // namespace

CommandReply HandleGetDvrDate(CommandContext& ctx) {
    if (!HasDvrKeyValueCommands(ctx.state))
        return CommandReply::Status(404);
    DvrSettings& dvr = ctx.state.Dvr();
    return CommandReply::Text(DvrDateReply(dvr.Now(), dvr.Date()));
}

CommandReply HandleSetDvrDate(CommandContext& ctx) {
    if (!HasDvrKeyValueCommands(ctx.state))
        return CommandReply::Status(404);
    const HttpRequest& r = ctx.request;
    const auto chDate = Flag(r, "CHDATE");
    const auto chFormat = Flag(r, "CHFORMAT");
    const auto chDaylight = Flag(r, "CHDAYLIGHT");
    const auto chTime = Flag(r, "CHDAYLIGHTTIME");
    // All four flags are checked before any value is read, so a bad flag fails fast whatever the
    // groups hold.
    if (!chDate || !chFormat || !chDaylight || !chTime)
        return CommandReply::Status(400);
    DvrSettings& dvr = ctx.state.Dvr();
    DvrDateSettings d = dvr.Date();
    DvrDateTime t;
    bool ok = true;
    // Every changed group is checked whole before anything is taken.
    if (*chDate) {
        t.year = Need(r, "YEAR", 1970, 2099, ok);
        t.month = Need(r, "MONTH", 1, 12, ok);
        t.day = Need(r, "DAY", 1, 31, ok);
        t.hour = Need(r, "HOUR", 0, 23, ok);
        t.minute = Need(r, "MINUTE", 0, 59, ok);
        t.second = Need(r, "SECOND", 0, 59, ok);
        // DAYOFWEEK must equal the weekday DayOfWeek computes for the given date: 2026-01-01 needs
        // 4 (Thursday).
        const int dow = Need(r, "DAYOFWEEK", 0, 6, ok);
        // The calendar check runs only once every field was in range; it rejects dates such as
        // February 30 that pass the per-field ranges.
        if (ok && (!IsValidDvrDateTime(t) || dow != DayOfWeek(t.year, t.month, t.day)))
            ok = false;
    }
    if (*chFormat)
        d.format = Need(r, "FORMAT", 0, 2, ok);
    if (*chDaylight)
        d.daylightSaving = Need(r, "DAYLIGHTSAVING", 0, 1, ok);
    if (*chTime) {
        DaylightRule& u = d.rule;
        u.startWeekIndex = Need(r, "STARTWEEKINDEX", 0, 4, ok);
        u.startDayOfWeek = Need(r, "STARTDAYOFWEEK", 0, 6, ok);
        u.startMonth = Need(r, "STARTMONTH", 0, 11, ok);
        u.startHour = Need(r, "STARTHOUR", 0, 23, ok);
        u.startMinute = Need(r, "STARTMINUTE", 0, 59, ok);
        u.endWeekIndex = Need(r, "ENDWEEKINDEX", 0, 4, ok);
        u.endDayOfWeek = Need(r, "ENDDAYOFWEEK", 0, 6, ok);
        u.endMonth = Need(r, "ENDMONTH", 0, 11, ok);
        u.endHour = Need(r, "ENDHOUR", 0, 23, ok);
        u.endMinute = Need(r, "ENDMINUTE", 0, 59, ok);
        u.adjustHour = Need(r, "ADJUSTHOUR", 0, 23, ok);
        u.adjustMinute = Need(r, "ADJUSTMINUTE", 0, 59, ok);
    }
    if (!ok)
        return CommandReply::Status(400);
    // The clock restarts only when the date group changed. SetDate always stores d, which differs
    // from the old settings only in the groups whose flags were set.
    if (*chDate)
        dvr.SetClock(t);
    dvr.SetDate(d);
    return CommandReply::Status(200);
}

CommandReply HandleGetRecordSetting(CommandContext& ctx) {
    if (!HasDvrKeyValueCommands(ctx.state))
        return CommandReply::Status(404);
    return CommandReply::Text(RecordSettingReply(ctx.state.Dvr().Record()));
}

CommandReply HandleSetRecordSetting(CommandContext& ctx) {
    if (!HasDvrKeyValueCommands(ctx.state))
        return CommandReply::Status(404);
    const HttpRequest& r = ctx.request;
    DvrSettings& dvr = ctx.state.Dvr();
    DvrRecordSettings s = dvr.Record();
    bool ok = true;
    // Each row links a change flag to its value key, its allowed range, and the field it writes in
    // the copy s.
    struct Row {
        const char* flag;
        const char* key;
        int lo, hi;
        int* field;
    };
    const Row rows[] = {
        {"CHMANUALREC", "MANUAL", 0, 1, &s.manual},
        {"CHEVENTREC", "EVENT", 0, 1, &s.event},
        {"CHTIMERREC", "TIMER", 0, 1, &s.timer},
        {"CHOV", "OVERWRITE", 0, 1, &s.overwrite},
        {"CHQT", "QUALITY", 6, 16, &s.quality},
        {"CHRECMODE", "RECMODE", 0, 2, &s.recMode},
        {"CHMOTIONRATE", "MOTIONRATETYPE", 0, 3, &s.motionRateType},
        {"CHMANUALRATE", "MANUALRATETYPE", 0, 3, &s.manualRateType},
        {"CHTIMERRATE", "TIMERRATETYPE", 0, 3, &s.timerRateType},
        {"CHIPSSHARE", "RECORDFIX", 0, 1, &s.recordFix},
    };
    for (const Row& row : rows) {
        const auto changed = Flag(r, row.flag);
        // A malformed flag returns 400 at once; values already written went only into the copy s,
        // so nothing is stored.
        if (!changed)
            return CommandReply::Status(400);
        if (*changed)
            *row.field = Need(r, row.key, row.lo, row.hi, ok);
    }
    // QUALITY passes the 6..16 range first and must then be one of 6, 8, 10 or 16. The check also
    // covers an unchanged stored value.
    if (s.quality != 6 && s.quality != 8 && s.quality != 10 && s.quality != 16)
        ok = false;
    // recMode must name a bit set in supportMode. With the default 7, any of 0..2 passes; with 5,
    // FIELD (1) would be rejected.
    if (!(s.supportMode & (1 << s.recMode)))
        ok = false; // a picture size the device does not offer
    if (!ok)
        return CommandReply::Status(400);
    dvr.SetRecord(s);
    return CommandReply::Status(200);
}

} // namespace sim
