// A worker thread with a stop event and a bounded join. A thread that is
// still running after its bound is traced and then joined: it is never killed
// or detached.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/Sync.h"

namespace platform {

class WorkerThread {
public:
    // Starts the thread at once. The function may watch StopEvent().
    WorkerThread(std::string name, std::function<void()> body);
    ~WorkerThread(); // Stop(INFINITE_WAIT) when still running

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    const std::string& Name() const { return m_name; }
    Event& StopEvent() { return m_stop; }     // manual reset
    Event& FinishedEvent() { return m_done; } // manual reset, set when the body returns
    bool IsRunning() const { return !m_done.IsSet(); }
    bool IsCurrentThread() const;

    // Waits up to ms for the body to return; true when it has.
    bool WaitFinished(uint32_t ms);
    // Sets the stop event, waits up to boundMs, then (tracing the overrun)
    // keeps waiting until the body has returned, and joins. Returns true when
    // the thread ended within the bound. Safe to call more than once.
    bool Stop(uint32_t boundMs);
    // Same as Stop without setting the stop event.
    bool Join(uint32_t boundMs);

private:
    std::string m_name;
    Event m_stop{true, false};
    Event m_done{true, false};
    std::thread m_thread;
};

} // namespace platform
