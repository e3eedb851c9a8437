// The device's CGI paths: who may call each and which handler answers it.
// Further interfaces (log, search list, backup, firmware upload) are added as
// rows with handlers of their own.
#pragma once

#include <string_view>

#include "sim/CommandHandlers.h"

namespace sim {

enum class RouteKind { Command, LiveStream, StreamedUpload, NetworkBackup };

struct CommandRoute {
    const char* path;
    RouteKind kind;
    CommandHandler handler; // null for the live stream, the streamed upload and the backup
    int minLevel;           // lowest user level allowed (30 supervisor ... 0 guest)
    bool needsSession;      // the request must carry a valid "Cookie"
};

const CommandRoute* FindCommandRoute(std::string_view path);

} // namespace sim
