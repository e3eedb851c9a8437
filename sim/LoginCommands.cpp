// "/Login.cgi" and "/Getdeviceinfo.cgi".
#include "sim/CommandHandlers.h"

#include <charconv>

namespace sim {

// Answers the login and device-information commands against the shared DeviceState. HandleLogin
// checks the credentials and returns a session id followed by an identity text: firmware, product
// id, MAC address and host name. HandleDeviceInfo stores whatever stream settings the request
// names into the caller's session, then reports versions, linked devices, PTZ slaves and RETR.
// IntParam accepts only a value that is whole digits and inside [lo, hi], and returns nothing
// otherwise: when the parameter is absent, empty, has trailing text or is out of range. For
// example, RES=3 or RES=1x yields nothing, so the session keeps its old resolution.
std::optional<int> IntParam(const HttpRequest& request, const char* name, int lo, int hi) {
    const std::string* v = request.Param(name);
    if (!v || v->empty())
        return std::nullopt;
    int n = 0;
    const auto r = std::from_chars(v->data(), v->data() + v->size(), n);
    if (r.ec != std::errc() || r.ptr != v->data() + v->size() || n < lo || n > hi)
        return std::nullopt;
    return n;
}

CommandReply HandleLogin(CommandContext& ctx) {
    const std::string* user = ctx.request.Param("Username");
    const std::string* password = ctx.request.Param("Password");
    // A missing parameter gets 401 before any state is read, but an empty value still counts as
    // present and goes on to the credential check.
    if (!user || !password)
        return CommandReply::Status(401);
    const ModelProfile& p = ctx.state.Profile();
    const std::string identity = "Firmware-Version=" + ctx.state.Firmware() + ";Product-ID=" + p.productId +
                                 ";MAC-Address=" + ctx.state.MacAddress() + ";Host-Name=" + p.hostName + ";";
    // This fault skips Login, so no session is made and the user count is untouched; the
    // credentials are still checked through AccountLevel, where a negative level means refused.
    // Value 1 puts "Session-ID=;" before the identity, and any other value leaves the key out.
    if (ctx.fault && ctx.fault->kind == FaultKind::NoSessionId) {
        // A login the device takes but answers without a session to use.
        if (ctx.state.AccountLevel(*user, *password) < 0)
            return CommandReply::Status(401);
        return CommandReply::Text((ctx.fault->value == 1 ? "Session-ID=;" : "") + identity);
    }
    Session session;
    // The session is filled only on Ok. A full house is answered with status 202, not an error
    // code.
    switch (ctx.state.Login(*user, *password, ctx.peerAddress, session)) {
    case LoginOutcome::BadCredentials:
        return CommandReply::Status(401);
    case LoginOutcome::TooManyUsers:
        return CommandReply::Status(202);
    case LoginOutcome::Ok:
        break;
    }
    return CommandReply::Text("Session-ID=" + session.id + ";" + identity);
}

CommandReply HandleDeviceInfo(CommandContext& ctx) {
    const ModelProfile& p = ctx.state.Profile();
    const auto res = IntParam(ctx.request, "RES", 0, 2);
    const auto qua = IntParam(ctx.request, "QUA", 0, 2);
    const auto ch = IntParam(ctx.request, "CH", FirstChannel(p), LastChannel(p));
    // An absent or invalid NEWHR counts as 0. Unlike RES, QUA and CH, the header format is
    // therefore rewritten on every call instead of being kept.
    const bool newHeader = IntParam(ctx.request, "NEWHR", 0, 1).value_or(0) == 1;
    // ctx.session is dereferenced here and below, so this handler needs a logged-in session.
    ctx.state.UpdateSession(ctx.session->id, [&](Session& s) {
        if (res)
            s.resolution = *res;
        if (qua)
            s.quality = *qua;
        if (ch)
            s.channel = *ch;
        s.newHeader = newHeader;
    });

    std::string text = "LIFETIME=" + std::to_string(ctx.session->lifetimeMinutes) +
                       ";MULTICH=" + std::to_string(p.multiChannel) +
                       ";VIDEOMODE=" + std::to_string(ctx.state.VideoMode()) +
                       ";USERLEVEL=" + std::to_string(ctx.session->level) + ";Boot-Version=" + p.bootVersion +
                       ";2041-Version=" + p.version2041 + ";FPGA-Version=" + p.fpgaVersion + ";";
    // Models with linkDevice 0 or above report LINKDEVICE (K87R gives 14); the rest (-1) give
    // MASTERNUM, then an MID/MTYPE pair for each linked master.
    if (p.linkDevice >= 0) {
        text += "LINKDEVICE=" + std::to_string(p.linkDevice) + ";";
    } else {
        const auto masters = ctx.state.LinkedMasters();
        text += "MASTERNUM=" + std::to_string(masters.size()) + ";";
        for (const auto& [id, type] : masters)
            text += "MID=" + std::to_string(id) + ";MTYPE=" + std::to_string(type) + ";";
    }
    // DVRs and servers list their PTZ slaves, with STYPE always 1; cameras omit SLAVENUM entirely.
    if (p.family != ModelFamily::Camera) {
        const auto slaves = ctx.state.PtzSlaves();
        text += "SLAVENUM=" + std::to_string(slaves.size()) + ";";
        for (const PtzSlave& s : slaves)
            text += "SID=" + std::to_string(s.id) + ";STYPE=1;SPROTOCOL=" + std::to_string(s.protocol) + ";";
    }
    text += "RETR=" + std::to_string(ctx.state.RetrState()) + ";";
    return CommandReply::Text(text);
}

} // namespace sim
