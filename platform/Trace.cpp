/*
 * Writes debug lines to standard error when enabled and passes notable lines to a sink installed
 * at run time.
 */
#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {
std::mutex g_sinkMutex;
TraceSink g_sink;
bool DebugEnabled() {
    // The environment is read once, on the first call; later changes have no effect.
    static const bool on = std::getenv("QUENNET_DEBUG") != nullptr;
    return on;
}
} // namespace

void DebugOutput(const char* format, ...) {
    if (!DebugEnabled())
        return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    std::fputc('\n', stderr);
}

void SetTraceSink(TraceSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

void TraceNotable(const std::string& line) {
    DebugOutput("%s", line.c_str());
    TraceSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        // The sink is copied under the lock and called outside it, so a sink that calls
        // SetTraceSink does not deadlock.
        sink = g_sink;
    }
    if (sink)
        sink(line);
}

} // namespace platform
