/*
 * Holds one process-wide DiscoverySettings behind a mutex; a read returns a whole copy, so a
 * caller never sees a half-written update.
 */
#include "services/discovery/DiscoverySettings.h"

#include <mutex>

namespace {
std::mutex g_lock;
DiscoverySettings g_settings;
} // namespace

DiscoverySettings GetDiscoverySettings() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_settings;
}

void SetDiscoverySettings(const DiscoverySettings& settings) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings = settings;
}
