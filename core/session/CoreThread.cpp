/*
 * Wraps a platform worker thread with a shared stop event, a thread-local pointer to the running
 * CoreThread and an optional wake call. The body runs with t_current set, so Current and
 * StopRequested work from inside it. A global count tracks bodies still running. End and the
 * destructor set the stop event and run the wake call before joining.
 */
#include "core/session/CoreThread.h"

#include "core/net/CBlockingSocket.h"

#include <atomic>

namespace {
thread_local CoreThread* t_current = nullptr;
std::atomic<int> g_liveCount{0};
std::atomic<DWORD> g_nextId{1};
} // namespace

CoreThread::CoreThread(std::string name, Proc proc)
    : m_name(std::move(name)), m_id(g_nextId.fetch_add(1)),
      m_stop(std::make_shared<platform::Event>(true, false)) {
    g_liveCount.fetch_add(1);
    m_thread = std::make_unique<platform::WorkerThread>(m_name, [this, proc = std::move(proc)]() {
        t_current = this;
        // A name lookup of this thread gives up when it is told to stop.
        CBlockingSocket::SetResolveStopEvent(m_stop.get());
        DWORD code = proc(*m_stop);
        CBlockingSocket::SetResolveStopEvent(nullptr);
        m_exitCode.store(code);
        t_current = nullptr;
        g_liveCount.fetch_sub(1);
    });
}

std::shared_ptr<CoreThread> CoreThread::Start(std::string name, Proc proc) {
    try {
        // Construction starts the thread; any std::exception thrown while doing so yields null
        // instead.
        return std::shared_ptr<CoreThread>(new CoreThread(std::move(name), std::move(proc)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

CoreThread::~CoreThread() {
    // On its own thread the destructor neither stops nor joins, since a thread cannot join itself.
    if (m_thread && !m_thread->IsCurrentThread()) {
        m_stop->Set();
        {
            // The wake call runs under m_wakeLock, so ClearWakeCall cannot drop it while it is
            // being invoked.
            std::lock_guard<std::mutex> lock(m_wakeLock);
            if (m_wake)
                m_wake();
        }
        m_thread->Join(platform::INFINITE_WAIT);
    }
}

bool CoreThread::IsRunning() const {
    return m_thread && m_thread->IsRunning();
}

bool CoreThread::End(uint32_t boundMs) {
    m_stop->Set();
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        if (m_wake)
            m_wake();
    }
    if (!m_thread || m_thread->IsCurrentThread())
        return false;
    return m_thread->Join(boundMs);
}

bool CoreThread::WaitFinished(uint32_t ms) {
    return !m_thread || m_thread->WaitFinished(ms);
}

CoreThread* CoreThread::Current() {
    return t_current;
}

bool CoreThread::StopRequested() {
    return t_current && t_current->m_stop->IsSet();
}

void CoreThread::SetWakeCall(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_wake = std::move(wake);
}

void CoreThread::ClearWakeCall() {
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_wake = nullptr;
}

int CoreThread::LiveCount() {
    return g_liveCount.load();
}

// Outside a core thread Current is null, and the guard does nothing.
WakeCallGuard::WakeCallGuard(std::function<void()> wake) : m_thread(CoreThread::Current()) {
    if (m_thread)
        m_thread->SetWakeCall(std::move(wake));
}

WakeCallGuard::~WakeCallGuard() {
    if (m_thread)
        m_thread->ClearWakeCall();
}
