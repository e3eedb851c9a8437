/*
 * Returns the installed login thread table when one is set, else the pipeline's built-in table;
 * the atomic pointer lets a test swap tables while other threads read it.
 */
#include "core/session/LoginThreads.h"

#include "core/stream/PipelineGlue.h"

#include <atomic>

namespace {
const LoginThreadTable& BuiltInTable() {
    return PipelineLoginThreadTable();
}

std::atomic<const LoginThreadTable*> g_table{nullptr};
} // namespace

const LoginThreadTable& GetLoginThreadTable() {
    const LoginThreadTable* t = g_table.load();
    return t ? *t : BuiltInTable();
}

void SetLoginThreadTable(const LoginThreadTable* table) {
    g_table.store(table);
}
