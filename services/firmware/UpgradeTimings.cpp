/*
 * Keeps one process-wide UpgradeTimings, starting at the struct's defaults; both calls copy the
 * whole struct under one mutex, so no reader sees a half-written set.
 */
#include "services/firmware/UpgradeTimings.h"

#include <mutex>

namespace {
std::mutex g_lock;
UpgradeTimings g_timings;
} // namespace

UpgradeTimings GetUpgradeTimings() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_timings;
}

void SetUpgradeTimings(const UpgradeTimings& timings) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_timings = timings;
}
