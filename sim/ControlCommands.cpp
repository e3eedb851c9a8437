// Channel, picture, colour, RS485 keys, PTZ, R.E.T.R. and the camera's zoom
// and flips.
#include "sim/CommandHandlers.h"

namespace sim {

namespace {

// Bounds the whole body: with the length byte, repeat count and interval taking 3 bytes, at most
// 61 command bytes fit.
constexpr size_t kMaxRs485Body = 64;

} // namespace

// CH must lie between the profile's first and last channel; a missing or out-of-range value gives
// 400, and only the calling session's channel changes.
CommandReply HandleSetChannel(CommandContext& ctx) {
    const ModelProfile& p = ctx.state.Profile();
    const auto ch = IntParam(ctx.request, "CH", FirstChannel(p), LastChannel(p));
    if (!ch)
        return CommandReply::Status(400);
    ctx.state.UpdateSession(ctx.session->id, [&](Session& s) { s.channel = *ch; });
    return CommandReply::Status(200);
}

// RES takes 0 to 2 and is kept per session, like QUA below.
CommandReply HandleSetResolution(CommandContext& ctx) {
    const auto res = IntParam(ctx.request, "RES", 0, 2);
    if (!res)
        return CommandReply::Status(400);
    ctx.state.UpdateSession(ctx.session->id, [&](Session& s) { s.resolution = *res; });
    return CommandReply::Status(200);
}

CommandReply HandleSetQuality(CommandContext& ctx) {
    const auto qua = IntParam(ctx.request, "QUA", 0, 2);
    if (!qua)
        return CommandReply::Status(400);
    ctx.state.UpdateSession(ctx.session->id, [&](Session& s) { s.quality = *qua; });
    return CommandReply::Status(200);
}

// With every value 128 the reply reads "CON=128;BRI=128;HUE=128;".
CommandReply HandleGetColor(CommandContext& ctx) {
    const Colour c = ctx.state.GetColour();
    return CommandReply::Text("CON=" + std::to_string(c.contrast) + ";BRI=" + std::to_string(c.brightness) +
                              ";HUE=" + std::to_string(c.hue) + ";");
}

CommandReply HandleSetColor(CommandContext& ctx) {
    const auto con = IntParam(ctx.request, "CON", 0, 255);
    const auto bri = IntParam(ctx.request, "BRI", 0, 255);
    const auto hue = IntParam(ctx.request, "HUE", 0, 255);
    // One missing or out-of-range value refuses the whole request, so the colour is never half
    // changed.
    if (!con || !bri || !hue)
        return CommandReply::Status(400);
    ctx.state.SetColour({*con, *bri, *hue});
    return CommandReply::Status(200);
}

CommandReply HandleRs485Command(CommandContext& ctx) {
    // Body: L, L command bytes, repeat count, interval; at most 64 bytes.
    const auto& body = ctx.request.body;
    // The length byte must match the size: body[0] = 2 needs exactly 5 bytes, the length, 2
    // command bytes, the repeat count and the interval. The Control parameter and a Content-Length
    // must both be present.
    if (!ctx.request.Param("Control") || !ctx.request.contentLength || body.size() < 3 ||
        body.size() > kMaxRs485Body || body.size() != static_cast<size_t>(body[0]) + 3)
        return CommandReply::Status(400);
    // Routing: MASTER 0 or 1, CH a channel or PTZ number, the PELCO pair whole.
    const std::string* master = ctx.request.Param("MASTER");
    if (master && *master != "0" && *master != "1")
        return CommandReply::Status(400);
    // CH is optional, but when present must read as 0 to 29.
    if (ctx.request.Param("CH") && !IntParam(ctx.request, "CH", 0, 29))
        return CommandReply::Status(400);
    const std::string* pelco = ctx.request.Param("PELOCO");
    const std::string* protocol = ctx.request.Param("PROTOCOL");
    // PELOCO and PROTOCOL come together or not at all, and together they must be "1" and "PELCO".
    if ((pelco || protocol) && !(pelco && protocol && *pelco == "1" && *protocol == "PELCO"))
        return CommandReply::Status(400);
    // A command that passes every check is only acknowledged.
    return CommandReply::Status(200);
}

// Two slaves give "SLAVENUM=2;" followed by one SID, STYPE and SPROTOCOL triple each, with STYPE
// always 1.
CommandReply HandlePtzReset(CommandContext& ctx) {
    const auto slaves = ctx.state.PtzSlaves();
    std::string text = "SLAVENUM=" + std::to_string(slaves.size()) + ";";
    for (const PtzSlave& s : slaves)
        text += "SID=" + std::to_string(s.id) + ";STYPE=1;SPROTOCOL=" + std::to_string(s.protocol) + ";";
    return CommandReply::Text(text);
}

CommandReply HandleSetRetr(CommandContext& ctx) {
    const auto set = IntParam(ctx.request, "SET", 0, 1);
    if (!set)
        return CommandReply::Status(400);
    ctx.state.SetRetrState(static_cast<uint8_t>(*set));
    return CommandReply::Status(200);
}

// MODE takes 0 to 5 and is stored as it comes.
CommandReply HandleCameraZoom(CommandContext& ctx) {
    const auto mode = IntParam(ctx.request, "MODE", 0, 5);
    if (!mode)
        return CommandReply::Status(400);
    ctx.state.SetZoomMode(static_cast<uint8_t>(*mode));
    return CommandReply::Status(200);
}

// Both flags are required; a value of 1 turns that flip on, 0 turns it off.
CommandReply HandleCameraRotate(CommandContext& ctx) {
    const auto hr = IntParam(ctx.request, "HR", 0, 1);
    const auto vr = IntParam(ctx.request, "VR", 0, 1);
    if (!hr || !vr)
        return CommandReply::Status(400);
    ctx.state.SetRotation(*hr == 1, *vr == 1);
    return CommandReply::Status(200);
}

// Ignores the request and answers 200 every time.
CommandReply HandleAccept(CommandContext&) {
    return CommandReply::Status(200);
}

} // namespace sim
