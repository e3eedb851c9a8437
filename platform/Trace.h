// The debug-output routine. It writes nothing unless QUENNET_DEBUG is set in
// the environment (then to standard error); the core may install a sink that
// also records notable lines (threads joined past their bound) in its log.
#pragma once

#include <functional>
#include <string>

namespace platform {

void DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines that should reach the program's own log (set by the core at start-up).
using TraceSink = std::function<void(const std::string&)>;
void SetTraceSink(TraceSink sink);
void TraceNotable(const std::string& line);

} // namespace platform
