/*
 * Holds the installed pair of settings-window functions in one mutex-guarded global, and each get
 * returns its own copy of the pair.
 */
#include "core/session/SystemDialogLink.h"

#include <mutex>

namespace {
std::mutex g_linkLock;
SystemDialogFunctions g_link;
} // namespace

void SetSystemDialogFunctions(const SystemDialogFunctions& functions) {
    std::lock_guard<std::mutex> lock(g_linkLock);
    g_link = functions;
}

SystemDialogFunctions GetSystemDialogFunctions() {
    std::lock_guard<std::mutex> lock(g_linkLock);
    return g_link;
}
