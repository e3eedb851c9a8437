// Posted window messages. A window registers itself and gets a handle; a
// worker thread posts a message (or a call) through the handle. A post to a
// handle whose window has gone is dropped, so workers never touch a closed
// window and never wait for the interface thread.
#pragma once

#include <QEvent>

#include <cstdint>
#include <functional>

class QObject;

namespace platform {

constexpr int WM_USER = 0x400;

using WindowHandle = uint32_t; // 0 is no window

// The event a posted message arrives as; its type is QEvent::User + (message - WM_USER).
class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int message, uintptr_t wParam, intptr_t lParam);
    int Message() const { return m_message; }
    uintptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }
    static QEvent::Type TypeOf(int message);
    // The message carried by an event, or 0 when it is no posted message.
    static int MessageOf(const QEvent* event);

private:
    int m_message;
    uintptr_t m_wParam;
    intptr_t m_lParam;
};

WindowHandle RegisterWindow(QObject* window);
void UnregisterWindow(WindowHandle handle);
bool IsWindowAlive(WindowHandle handle);
QObject* WindowObject(WindowHandle handle); // interface thread only

// Queues the message to the window's thread; false when the window has gone.
bool PostMessage(WindowHandle handle, int message, uintptr_t wParam = 0, intptr_t lParam = 0);
// Queues a call to run on the window's thread; dropped when it has gone.
bool PostCall(WindowHandle handle, std::function<void()> call);
// Queues a call to the interface (main) thread with no window.
void PostToInterfaceThread(std::function<void()> call);
// Queues a call to the receiver's thread; dropped when the receiver has gone.
void QueueCall(QObject* receiver, std::function<void()> call);

} // namespace platform
