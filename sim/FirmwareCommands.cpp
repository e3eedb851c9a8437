// Firmware upload: "/UpgradeFW.cgi" in chunks of at most 900 bytes, the
// cancel requests, and "/GetVersion.cgi".
#include "sim/CommandHandlers.h"

namespace sim {

namespace {

// Largest body one upload request may carry; a longer body is answered with 400.
constexpr size_t kMaxChunk = 900;

} // namespace

// The "Upgrade" parameter picks the step. "Cancel" drops the upload before any body check. "Start"
// needs FileSize from 1 to kMaxFirmwarePart. "Finished" closes the upload, no parameter means a
// middle chunk, and any other value is 400. A request without Content-Length is also 400. Type
// becomes -1 when absent or out of 0..255.
CommandReply HandleUpgradeFw(CommandContext& ctx) {
    const HttpRequest& req = ctx.request;
    const std::string* upgrade = req.Param("Upgrade");
    if (upgrade && *upgrade == "Cancel") {
        ctx.state.CancelFirmwareUpload();
        return CommandReply::Status(200);
    }
    if (req.body.size() > kMaxChunk || !req.contentLength)
        return CommandReply::Status(400);
    DeviceState::ChunkStep step = DeviceState::ChunkStep::Middle;
    size_t fileSize = 0;
    if (upgrade && *upgrade == "Start") {
        const auto size = IntParam(req, "FileSize", 1, static_cast<int>(kMaxFirmwarePart));
        if (!size)
            return CommandReply::Status(400);
        fileSize = static_cast<size_t>(*size);
        step = DeviceState::ChunkStep::Start;
    } else if (upgrade && *upgrade == "Finished") {
        step = DeviceState::ChunkStep::Finished;
    } else if (upgrade) {
        return CommandReply::Status(400);
    }
    const int type = IntParam(req, "Type", 0, 255).value_or(-1);
    const bool reboot = IntParam(req, "Reboot", 0, 1).value_or(0) == 1;
    bool rebootNow = false;
    // DeviceState::FirmwareChunk supplies the reply status and sets rebootNow, which is passed on
    // as rebootAfterReply.
    CommandReply reply =
        CommandReply::Status(ctx.state.FirmwareChunk(step, fileSize, type, reboot, req.body, rebootNow));
    reply.rebootAfterReply = rebootNow;
    return reply;
}

CommandReply HandleCancelUpgrade(CommandContext& ctx) {
    ctx.state.CancelFirmwareUpload();
    return CommandReply::Status(200);
}

// Joins each character of the firmware string with dots, so "123" becomes "1.2.3".
CommandReply HandleGetVersion(CommandContext& ctx) {
    const std::string& fw = ctx.state.Firmware();
    std::string text;
    for (size_t i = 0; i < fw.size(); ++i)
        text += std::string(i ? "." : "") + fw[i];
    return CommandReply::Text(text);
}

} // namespace sim
