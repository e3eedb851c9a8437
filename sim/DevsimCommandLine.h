// The command line of quennet-devsim.
#pragma once

#include <string>
#include <vector>

#include "sim/SimOptions.h"

namespace sim {

struct DevsimCommandLine {
    SimOptions options;
    int seconds = 0; // 0: run until interrupted
    bool help = false;
    std::string error; // set when the arguments do not parse
};

DevsimCommandLine ParseDevsimCommandLine(const std::vector<std::string>& args);
std::string DevsimHelpText();

// "user:password:level[:lifetime-minutes]".
bool ParseAccountSpec(const std::string& text, SimAccount& account);

} // namespace sim
