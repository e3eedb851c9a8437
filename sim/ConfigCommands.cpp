// "/GetSysCfg.cgi", "/SetSysCfg.cgi" and "/Reboot.cgi".
#include "sim/CommandHandlers.h"
#include "sim/SectionTable.h"

namespace sim {

// Without Option the reply is 400. ALL returns every section at once, and any other name must be
// known and present on the model's profile.
CommandReply HandleGetSysCfg(CommandContext& ctx) {
    const std::string* name = ctx.request.Param("Option");
    if (!name)
        return CommandReply::Status(400);
    const int option = FindSectionOption(*name);
    if (option == kSecALL)
        return CommandReply{200, ctx.state.AllSections(), false};
    if (option < 0 || !ModelHasSection(ctx.state.Profile(), option))
        return CommandReply::Status(400);
    return CommandReply{200, ctx.state.Section(option), false};
}

CommandReply HandleSetSysCfg(CommandContext& ctx) {
    const std::string* name = ctx.request.Param("Option");
    // A request with no body length is refused before the section is looked up.
    if (!name || !ctx.request.contentLength)
        return CommandReply::Status(400);
    const int option = FindSectionOption(*name);
    // ALL can only be read, never written.
    if (option < 0 || option == kSecALL || !ModelHasSection(ctx.state.Profile(), option))
        return CommandReply::Status(400);
    if (option == kSecDNS) {
        // Refresh may be left out; if present it must be exactly "True" or "False".
        const std::string* refresh = ctx.request.Param("Refresh");
        if (refresh && *refresh != "True" && *refresh != "False")
            return CommandReply::Status(400);
    }
    // The record is taken only whole: a body of another length changes nothing.
    if (!ctx.state.SetSection(option, ctx.request.body))
        return CommandReply::Status(400);
    return CommandReply::Status(200);
}

CommandReply HandleReboot(CommandContext&) {
    // Only marks the reply; the reboot is left to the code that sends it.
    CommandReply r = CommandReply::Status(200);
    r.rebootAfterReply = true;
    return r;
}

} // namespace sim
