// Firmware upload: "/UpgradeFW.cgi" in chunks of at most 900 bytes, each part
// ended by its "Finished" request (with or without data), the cancel
// requests, and "/GetVersion.cgi".
#include "sim/CommandHandlers.h"
#include "sim/firmware/FirmwareRules.h"

namespace sim {

namespace {

constexpr size_t kMaxChunk = 900;

// A planned fault that strikes this request: a stall or drop at a byte the
// chunk carries, or a refusal of the request that completes the part.
std::optional<CommandReply> ChunkFault(CommandContext& ctx, DeviceState::ChunkStep step, size_t fileSize,
                                       size_t chunkSize) {
    if (!ctx.faults)
        return std::nullopt;
    const std::optional<FaultSpec> fault =
        FirmwareFaultFor(ctx.faults->ForFirmware(), ctx.state.FirmwareParts().size());
    if (!fault || fault->kind == FaultKind::Refuse)
        return std::nullopt;
    auto [expected, received] = ctx.state.ChunkedPartProgress();
    if (step == DeviceState::ChunkStep::Start) {
        expected = fileSize;
        received = 0;
    }
    if (expected == 0)
        return std::nullopt;
    if (fault->kind == FaultKind::Status) {
        if (received + chunkSize != expected)
            return std::nullopt;
        ctx.state.DropChunkedPart();
        return CommandReply::Status(fault->value);
    }
    const size_t at = FaultOffset(*fault, expected);
    if (chunkSize == 0 || at < received || at >= received + chunkSize)
        return std::nullopt;
    CommandReply reply = CommandReply::Status(0);
    reply.afterwards =
        fault->kind == FaultKind::Stall ? CommandReply::Afterwards::Hold : CommandReply::Afterwards::Drop;
    return reply;
}

// A planned refusal: once a part is whole before its "Finished" request, the
// device takes no connection for a while, and that request never reaches it.
int RefusalAfterPart(CommandContext& ctx, DeviceState::ChunkStep step, size_t partsBefore) {
    if (!ctx.faults || step == DeviceState::ChunkStep::Finished ||
        ctx.state.FirmwareParts().size() == partsBefore)
        return 0;
    const std::optional<FaultSpec> fault = FirmwareFaultFor(ctx.faults->ForFirmware(), partsBefore);
    if (!fault || fault->kind != FaultKind::Refuse)
        return 0;
    return fault->value > 0 ? fault->value : 2000;
}

} // namespace

CommandReply HandleUpgradeFw(CommandContext& ctx) {
    const HttpRequest& req = ctx.request;
    const std::string* upgrade = req.Param("Upgrade");
    if (upgrade && *upgrade == "Cancel") {
        ctx.state.CancelFirmwareUpload();
        return CommandReply::Status(200);
    }
    if (req.body.size() > kMaxChunk)
        return CommandReply::Status(400);
    const std::string* type = req.Param("Type");
    DeviceState::ChunkStep step = DeviceState::ChunkStep::Middle;
    size_t fileSize = 0;
    if (upgrade && *upgrade == "Start") {
        // The start of a part announces its size; it may come without data.
        const auto size = IntParam(req, "FileSize", 1, static_cast<int>(kMaxFirmwarePart));
        if (!size)
            return CommandReply::Status(400);
        if (type && !ChunkedTypeAllowed(ctx.state.Profile(), *type))
            return CommandReply::Status(400);
        fileSize = static_cast<size_t>(*size);
        step = DeviceState::ChunkStep::Start;
    } else if (upgrade && *upgrade == "Finished") {
        // Its data may all have come with the earlier requests.
        if (!type || !ChunkedTypeAllowed(ctx.state.Profile(), *type))
            return CommandReply::Status(400);
        step = DeviceState::ChunkStep::Finished;
    } else if (upgrade) {
        return CommandReply::Status(400);
    } else if (!req.contentLength || req.body.empty()) {
        return CommandReply::Status(400); // a middle chunk carries data
    }
    if (std::optional<CommandReply> fault = ChunkFault(ctx, step, fileSize, req.body.size()))
        return *fault;
    const bool reboot = IntParam(req, "Reboot", 0, 1).value_or(0) == 1;
    bool rebootNow = false;
    const size_t partsBefore = ctx.state.FirmwareParts().size();
    CommandReply reply =
        CommandReply::Status(ctx.state.FirmwareChunk(step, fileSize, type, reboot, req.body, rebootNow));
    reply.rebootAfterReply = rebootNow;
    reply.refuseConnectionsMs = RefusalAfterPart(ctx, step, partsBefore);
    return reply;
}

CommandReply HandleCancelUpgrade(CommandContext& ctx) {
    ctx.state.CancelFirmwareUpload();
    return CommandReply::Status(200);
}

CommandReply HandleGetVersion(CommandContext& ctx) {
    const std::string& fw = ctx.state.Firmware();
    std::string text;
    for (size_t i = 0; i < fw.size(); ++i)
        text += std::string(i ? "." : "") + fw[i];
    return CommandReply::Text(text);
}

} // namespace sim
