#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {
std::mutex g_mutex;
std::unordered_map<WindowHandle, QPointer<QObject>> g_windows;
WindowHandle g_next = 1;

// A queued call reaches the receiving thread through Qt's event queue, whose
// locks ThreadSanitizer cannot see. The flag released when the call is handed
// over and acquired before it runs shows it that the call was built first.
std::function<void()> Handed(std::function<void()> call) {
    struct Call {
        std::function<void()> run;
        std::atomic<bool> handed{false};
    };
    auto c = std::make_shared<Call>();
    c->run = std::move(call);
    c->handed.store(true, std::memory_order_release);
    return [c] {
        if (c->handed.load(std::memory_order_acquire))
            c->run();
    };
}
} // namespace

WindowMessageEvent::WindowMessageEvent(int message, uintptr_t wParam, intptr_t lParam)
    : QEvent(TypeOf(message)), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type WindowMessageEvent::TypeOf(int message) { return QEvent::Type(QEvent::User + (message - WM_USER)); }

int WindowMessageEvent::MessageOf(const QEvent* event) {
    if (!event || event->type() < QEvent::User)
        return 0;
    auto* m = dynamic_cast<const WindowMessageEvent*>(event);
    return m ? m->Message() : 0;
}

WindowHandle RegisterWindow(QObject* window) {
    std::lock_guard<std::mutex> lock(g_mutex);
    WindowHandle h = g_next++;
    if (g_next == 0)
        g_next = 1;
    g_windows[h] = window;
    return h;
}

void UnregisterWindow(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_windows.erase(handle);
}

bool IsWindowAlive(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_windows.find(handle);
    return it != g_windows.end() && !it->second.isNull();
}

QObject* WindowObject(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_windows.find(handle);
    return it == g_windows.end() ? nullptr : it->second.data();
}

bool PostMessage(WindowHandle handle, int message, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_windows.find(handle);
    if (it == g_windows.end() || it->second.isNull())
        return false;
    // The window unregisters (under this lock) before it is destroyed, so the
    // object is alive here; Qt drops events still queued at its deletion.
    QCoreApplication::postEvent(it->second.data(), new WindowMessageEvent(message, wParam, lParam));
    return true;
}

bool PostCall(WindowHandle handle, std::function<void()> call) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_windows.find(handle);
    if (it == g_windows.end() || it->second.isNull())
        return false;
    QueueCall(it->second.data(), std::move(call));
    return true;
}

void PostToInterfaceThread(std::function<void()> call) {
    QueueCall(QCoreApplication::instance(), std::move(call));
}

void QueueCall(QObject* receiver, std::function<void()> call) {
    if (receiver)
        QMetaObject::invokeMethod(receiver, Handed(std::move(call)), Qt::QueuedConnection);
}

} // namespace platform
