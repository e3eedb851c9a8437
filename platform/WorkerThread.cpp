#include "platform/WorkerThread.h"

#include "platform/Trace.h"

#include <pthread.h>

namespace platform {

WorkerThread::WorkerThread(std::string name, std::function<void()> body) : m_name(std::move(name)) {
    m_thread = std::thread([this, body = std::move(body)]() {
        // The name shows in the system's thread lists and profiles (15 bytes at most).
        pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
        body();
        m_done.Set();
    });
}

WorkerThread::~WorkerThread() {
    if (m_thread.joinable() && IsCurrentThread()) {
        // Destroyed from its own body: the body returns right after this.
        TraceNotable(m_name + " : destroyed from its own thread");
        m_thread.detach();
        return;
    }
    Join(INFINITE_WAIT);
}

bool WorkerThread::IsCurrentThread() const { return m_thread.get_id() == std::this_thread::get_id(); }

bool WorkerThread::WaitFinished(uint32_t ms) { return WaitForSingle(&m_done, ms) == WAIT_OBJECT_0; }

bool WorkerThread::Stop(uint32_t boundMs) {
    m_stop.Set();
    return Join(boundMs);
}

bool WorkerThread::Join(uint32_t boundMs) {
    if (!m_thread.joinable())
        return true;
    if (IsCurrentThread()) {
        // A thread cannot join itself; its owner joins it later.
        return false;
    }
    bool inTime = WaitFinished(boundMs);
    if (!inTime) {
        TraceNotable(m_name + " : still running after " + std::to_string(boundMs) + " ms, waiting for it");
        WaitFinished(INFINITE_WAIT);
    }
    m_thread.join();
    return inTime;
}

} // namespace platform
