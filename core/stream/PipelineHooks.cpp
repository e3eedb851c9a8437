/*
 * Holds the installed hooks under a mutex and hands out copies, so a later install never changes a
 * copy already taken.
 */
#include "core/stream/PipelineHooks.h"

#include <mutex>

namespace {
std::mutex g_lock;
PipelineHooks g_hooks;
} // namespace

PipelineHooks GetPipelineHooks() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_hooks;
}

void SetPipelineHooks(PipelineHooks hooks) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_hooks = std::move(hooks);
}
