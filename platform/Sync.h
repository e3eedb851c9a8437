// Win32-style waitable objects: events, counting semaphores and waits with
// time-outs over one or several objects.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace platform {

constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFFu;
constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 258;
constexpr uint32_t WAIT_FAILED = 0xFFFFFFFFu;

// Base of every object a thread can wait on. All objects share one lock, so a
// wait over several of them sees a consistent picture.
class Waitable {
  public:
    Waitable(const Waitable&) = delete;
    Waitable& operator=(const Waitable&) = delete;
    virtual ~Waitable();

  protected:
    Waitable() = default;
    // Called with the shared lock held: is the object signalled, and if so
    // take one signal (auto-reset event, semaphore count).
    virtual bool TryAcquireLocked() = 0;
    // Called with the shared lock held: the waiters to wake. They are woken
    // once the lock is released (Wakeups::WakeAll), so that a woken thread does
    // not at once block again on the lock its waker still holds.
    class Wakeups;
    void NotifyWaitersLocked(Wakeups& wakeups);

  private:
    friend uint32_t WaitForMultiple(const Waitable* const*, size_t, uint32_t);
    // Each waiting thread's own condition variable; shared, so that a waker
    // that wakes it after the lock is released never touches a destroyed one.
    std::vector<std::shared_ptr<std::condition_variable>> m_waiters;
};

class Event : public Waitable {
  public:
    // manualReset: stays set until Reset; otherwise a successful wait resets it.
    explicit Event(bool manualReset = false, bool initialState = false);
    void Set();
    void Reset();
    bool IsSet() const; // peeks without consuming
    bool IsManualReset() const { return m_manual; }

  protected:
    bool TryAcquireLocked() override;

  private:
    const bool m_manual;
    bool m_state;
};

class Semaphore : public Waitable {
  public:
    Semaphore(long initial, long maximum);
    // Adds count; fails and leaves the count when it would pass the maximum.
    bool Release(long count = 1, long* previous = nullptr);
    long Count() const;
    long Maximum() const { return m_max; }

  protected:
    bool TryAcquireLocked() override;

  private:
    long m_count;
    const long m_max;
};

// Waits until the object is signalled (taking one signal) or the time-out in
// ms passes. Returns WAIT_OBJECT_0 or WAIT_TIMEOUT.
uint32_t WaitForSingle(Waitable* object, uint32_t timeoutMs);
// Waits until any of the objects is signalled; returns WAIT_OBJECT_0 + index
// of the lowest signalled one (and consumes only that one), or WAIT_TIMEOUT.
uint32_t WaitForMultiple(const Waitable* const* objects, size_t count, uint32_t timeoutMs);
uint32_t WaitForAny(std::initializer_list<Waitable*> objects, uint32_t timeoutMs);

// Sleeps for ms, or less when the stop event is set; true when stopped.
bool SleepOrStop(Event* stop, uint32_t ms);

} // namespace platform
