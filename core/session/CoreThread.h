// A worker thread of the core: it starts at once, gets a stop event that every
// wait of its body also watches, and is ended by setting that event, waking a
// blocked socket call and joining within a bound (traced past the bound, then
// still joined: never killed or detached).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Sync.h"
#include "platform/WinTypes.h"
#include "platform/WorkerThread.h"

class CoreThread {
  public:
    using Proc = std::function<DWORD(platform::Event& stop)>;

    // Starts proc on a new thread; null when the thread cannot be started.
    static std::shared_ptr<CoreThread> Start(std::string name, Proc proc);

    ~CoreThread();
    CoreThread(const CoreThread&) = delete;
    CoreThread& operator=(const CoreThread&) = delete;

    const std::string& Name() const { return m_name; }
    DWORD ThreadId() const { return m_id; }
    platform::Event& StopEvent() { return *m_stop; }
    bool IsRunning() const;
    DWORD ExitCode() const { return m_exitCode.load(); }

    // Sets the stop event, wakes a blocked call and waits up to boundMs; a
    // thread still running then is traced and joined. True when it ended in
    // time. Safe to call more than once; from the thread itself it only asks.
    bool End(uint32_t boundMs);
    // Waits up to ms for the body to return without asking it to stop.
    bool WaitFinished(uint32_t ms);

    // The thread whose body is running on the calling thread, or null.
    static CoreThread* Current();
    // True when the calling thread is a core thread that was asked to stop.
    static bool StopRequested();
    // A call that wakes a blocking operation of this thread (e.g. shutting a
    // socket down); set while the operation runs, cleared afterwards.
    void SetWakeCall(std::function<void()> wake);
    void ClearWakeCall();

    // Number of core threads whose body has not returned yet (tests check it).
    static int LiveCount();

  private:
    CoreThread(std::string name, Proc proc);
    std::string m_name;
    DWORD m_id;
    std::shared_ptr<platform::Event> m_stop;
    std::atomic<DWORD> m_exitCode{0};
    std::mutex m_wakeLock;
    std::function<void()> m_wake;
    std::unique_ptr<platform::WorkerThread> m_thread;
};

// Sets the wake call of the current core thread for the life of the guard.
class WakeCallGuard {
  public:
    explicit WakeCallGuard(std::function<void()> wake);
    ~WakeCallGuard();
    WakeCallGuard(const WakeCallGuard&) = delete;
    WakeCallGuard& operator=(const WakeCallGuard&) = delete;

  private:
    CoreThread* m_thread;
};
