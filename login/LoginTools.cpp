/*
 * Keeps one callable per LoginTool in a mutex-guarded table. SetLoginTool fills a slot, and
 * GetLoginTool returns a copy that the caller runs outside the lock.
 */
#include "login/LoginTools.h"

#include <mutex>

namespace {
std::mutex g_lock;
LoginToolFunction g_tools[int(LoginTool::Count)];
} // namespace

void SetLoginTool(LoginTool tool, LoginToolFunction function) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_tools[int(tool)] = std::move(function);
}

LoginToolFunction GetLoginTool(LoginTool tool) {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_tools[int(tool)];
}
