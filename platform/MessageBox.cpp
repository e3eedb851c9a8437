/*
 * Shows message boxes through one process-wide handler kept under a mutex. Each call copies the
 * handler out and runs it with the lock released, so a slow handler, or one that installs another,
 * does not block other callers. Without a handler the text goes to standard error and the negative
 * answer comes back. The waiting form posts the box to the interface thread and blocks the worker
 * until the box closes or a stop event fires.
 */
#include "platform/MessageBox.h"

#include "platform/StringTable.h"
#include "platform/Sync.h"
#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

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
    // Yes/no is checked first, so the fallback answers No, then Cancel, then OK.
    return (flags & MB_YESNO) ? IDNO : (flags & MB_OKCANCEL) ? IDCANCEL : IDOK;
}

namespace {
std::string MessageText(unsigned id) {
    std::string text = LoadStringText(id);
    // An id with no text in the table still shows, as "Message <id>".
    if (text.empty())
        text = "Message " + std::to_string(id);
    return text;
}
} // namespace

int ShowMessageId(unsigned id, unsigned flags, const std::string& caption) {
    return ShowMessageText(MessageText(id), flags, caption);
}

int ShowMessageTextAndWait(const std::string& text, std::initializer_list<Event*> stops, unsigned flags,
                           const std::string& caption) {
    MessageBoxHandler h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        h = g_handler;
    }
    QCoreApplication* app = QCoreApplication::instance();
    // On the interface thread a wait would block the very box it waits for, so the box is shown
    // directly.
    if (!h || !app || QThread::currentThread() == app->thread())
        return ShowMessageText(text, flags, caption);
    // The box runs on the interface thread and sets the event when it closes;
    // the answer outlives this call should a stop end the wait first.
    struct Answer {
        Event closed{true, false};
        std::atomic<int> result{IDCANCEL};
    };
    auto answer = std::make_shared<Answer>();
    PostToInterfaceThread([answer, h, text, caption, flags] {
        answer->result = h(text, caption, flags);
        answer->closed.Set();
    });
    // The box's event sits at index 0 and the non-null stops follow in order, so r - WAIT_OBJECT_0
    // indexes objects.
    std::vector<const Waitable*> objects{&answer->closed};
    for (Event* stop : stops)
        if (stop)
            objects.push_back(stop);
    const uint32_t r = WaitForMultiple(objects.data(), objects.size(), INFINITE_WAIT);
    if (r == WAIT_OBJECT_0)
        return answer->result.load();
    if (r > WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + objects.size()) {
        // Every entry past index 0 came from stops, so the cast gives back the caller's event.
        auto* stop = const_cast<Event*>(static_cast<const Event*>(objects[r - WAIT_OBJECT_0]));
        if (!stop->IsManualReset())
            stop->Set(); // the wait took its signal: give it back
    }
    return IDCANCEL;
}

int ShowMessageIdAndWait(unsigned id, std::initializer_list<Event*> stops, unsigned flags,
                         const std::string& caption) {
    return ShowMessageTextAndWait(MessageText(id), stops, flags, caption);
}

} // namespace platform
