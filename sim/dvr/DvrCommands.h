// "/GetDvrDate.cgi", "/SetDvrDate.cgi", "/GetRecordSetting.cgi" and
// "/SetRecordSetting.cgi": the DVR family's key=value settings (firmware
// "1058" and newer; other devices answer 404).
#pragma once

#include "sim/CommandHandlers.h"

namespace sim {

CommandReply HandleGetDvrDate(CommandContext& ctx);
CommandReply HandleSetDvrDate(CommandContext& ctx);
CommandReply HandleGetRecordSetting(CommandContext& ctx);
CommandReply HandleSetRecordSetting(CommandContext& ctx);

} // namespace sim
