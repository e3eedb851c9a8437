// The fault modes in force, changeable while the simulator runs.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimOptions.h"

namespace sim {

class FaultPlan {
  public:
    void Set(std::vector<FaultSpec> faults);
    std::vector<FaultSpec> All() const;
    // The first fault for a request of a command path (its own or "*"); a
    // fault with a frame number bends only that request of the path (counted
    // from 1 since the faults were set).
    std::optional<FaultSpec> ForCommand(std::string_view path);
    std::vector<FaultSpec> ForStream() const;
    std::vector<FaultSpec> ForFirmware() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<FaultSpec> m_faults;
    std::map<std::string, uint32_t> m_requestCounts;
};

// "TARGET:KIND[=VALUE][@FRAME]", e.g. "/Login.cgi:status=202", "*:stall",
// "stream:junk@5", "stream:sizechange@10", "stream:stall=2000@40" (the
// stream stops 2000 bytes into frame 40), "firmware:close=1000@1" (see
// SimOptions.h). Nothing when it does not parse.
std::optional<FaultSpec> ParseFaultSpec(std::string_view text);

// "KIND:BITS:FROM-TO", e.g. "alarm:0x1:10-20" (kinds alarm, motion, videoloss, backup).
std::optional<StreamEvent> ParseEventSpec(std::string_view text);

// Bits of a kind present at a frame (OR of the matching events).
uint16_t EventBitsAt(const std::vector<StreamEvent>& events, EventKind kind, uint32_t frame);

} // namespace sim
