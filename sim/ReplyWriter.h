// Writes a command's reply, bent by a fault mode when one is in force.
#pragma once

#include <atomic>

#include "sim/CommandHandlers.h"
#include "sim/SimOptions.h"

namespace sim {

inline constexpr int kReplyTimeoutMs = 10000;

// fault: null for a plain reply; Longer, Shorter, CloseMidBody, Split,
// NoReply, Reset, Garbage and CloseMidHead change what goes on the wire (the
// other kinds are handled before the command runs).
void WriteCommandReply(int fd, const CommandReply& reply, const FaultSpec* fault,
                       const std::atomic<bool>& stop);

} // namespace sim
