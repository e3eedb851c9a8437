#include "platform/MessageBox.h"

#include "platform/StringTable.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
MessageBoxHandler g_handler;
} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::swap(g_handler, handler);
    return handler;
}

int ShowMessageText(const std::string& text, unsigned flags, const std::string& caption) {
    MessageBoxHandler h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        h = g_handler;
    }
    if (h)
        return h(text, caption, flags);
    std::fprintf(stderr, "Quennet: %s\n", text.c_str());
    return (flags & MB_YESNO) ? IDNO : (flags & MB_OKCANCEL) ? IDCANCEL : IDOK;
}

int ShowMessageId(unsigned id, unsigned flags, const std::string& caption) {
    std::string text = LoadStringText(id);
    if (text.empty())
        text = "Message " + std::to_string(id);
    return ShowMessageText(text, flags, caption);
}

} // namespace platform
