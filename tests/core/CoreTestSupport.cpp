/*
 * Helpers shared by the core tests. MessageRecorder registers itself as a platform window when it
 * is built, so messages posted to its handle arrive as Qt events. event() stores each one with its
 * parameters and arrival time under a lock, and WaitFor and Pump run the Qt event loop that
 * delivers them. FakeMainWindow logs under its own lock each call the core makes and keeps the
 * last device list. Its DrawVideoFrame sets the show-image finish event on g_lpApp, so g_lpApp
 * must exist whenever the core draws.
 */
#include "core/CoreTestSupport.h"

#include <QThread>

#include <memory>
#include <thread>

#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/SessionGlobals.h"

namespace coretest {

void EnsureCoreApp() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "core_tests";
        static char* argv[] = {name, nullptr};
        // Lives until the process ends; destroying it among the static
        // destructors would race Qt's own clean-up.
        new QCoreApplication(argc, argv);
    }
}

MessageRecorder::MessageRecorder() {
    EnsureCoreApp();
    m_handle = platform::RegisterWindow(this);
}

MessageRecorder::~MessageRecorder() {
    platform::UnregisterWindow(m_handle);
}

// Only events that carry a window message are taken; any other event goes on to QObject.
bool MessageRecorder::event(QEvent* e) {
    if (int m = platform::WindowMessageEvent::MessageOf(e)) {
        auto* w = static_cast<platform::WindowMessageEvent*>(e);
        std::lock_guard<std::mutex> lock(m_lock);
        m_messages.push_back({m, w->WParam(), w->LParam(), std::chrono::steady_clock::now()});
        return true;
    }
    return QObject::event(e);
}

// Pumps in 20 ms slices with 5 ms sleeps. With ms of zero or less the loop is skipped and only
// messages already recorded count.
bool MessageRecorder::WaitFor(int message, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!Messages(message).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !Messages(message).empty();
}

void MessageRecorder::Pump(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Returns copies, so the caller can read them while more messages arrive.
std::vector<PostedMessage> MessageRecorder::Messages(int message) const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<PostedMessage> out;
    for (const auto& m : m_messages)
        if (m.message == message)
            out.push_back(m);
    return out;
}

// The optional delay makes a slow draw. The count and the record come before SetEvent, so a waiter
// woken by the event already sees them.
void FakeMainWindow::DrawVideoFrame() {
    if (int d = drawDelayMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(d));
    draws.fetch_add(1);
    Record("draw");
    SetEvent(g_lpApp->h_FinishShowImageJobEvent);
}

void FakeMainWindow::ApplyLinkedDevices(const LinkedDeviceList& list) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_devices = list;
    m_calls.push_back("applyDevices");
}

void FakeMainWindow::Record(std::string call) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back(std::move(call));
}

std::vector<std::string> FakeMainWindow::Calls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

int FakeMainWindow::Count(const std::string& call) const {
    std::lock_guard<std::mutex> lock(m_lock);
    int n = 0;
    for (const auto& c : m_calls)
        n += c == call;
    return n;
}

LinkedDeviceList FakeMainWindow::LastDevices() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_devices;
}

} // namespace coretest
