/*
 * Implements the waitable objects over one process-wide mutex. Set and Release change state under
 * it and gather the waiters' condition variables into a Wakeups, which notifies them after the
 * mutex is released. WaitForMultiple registers the calling thread's own condition variable with
 * each object it waits on. It rescans all objects on every wake-up, takes one signal from the
 * lowest signalled index and then unregisters. The other waits and SleepOrStop are built on it.
 */
#include "platform/Sync.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {
namespace {
std::mutex& SyncLock() {
    static std::mutex m;
    return m;
}
} // namespace

Waitable::~Waitable() = default;

// The condition variables to wake after the shared lock is released. A
// thread waits on one object list at a time, so an object rarely has more than
// a few waiters; more than fit here are woken under the lock.
class Waitable::Wakeups {
  public:
    // Past kMax entries the variable is notified at once, still under the lock, so no waiter is
    // skipped.
    void Add(const std::shared_ptr<std::condition_variable>& cv) {
        if (m_count < kMax)
            m_cvs[m_count++] = cv;
        else
            cv->notify_one();
    }
    void WakeAll() {
        for (size_t i = 0; i < m_count; ++i) {
            m_cvs[i]->notify_one();
            m_cvs[i].reset();
        }
        m_count = 0;
    }

  private:
    static constexpr size_t kMax = 8;
    std::shared_ptr<std::condition_variable> m_cvs[kMax];
    size_t m_count = 0;
};

void Waitable::NotifyWaitersLocked(Wakeups& wakeups) {
    for (const auto& cv : m_waiters)
        wakeups.Add(cv);
}

Event::Event(bool manualReset, bool initialState) : m_manual(manualReset), m_state(initialState) {}

void Event::Set() {
    Wakeups wakeups;
    {
        std::lock_guard<std::mutex> lock(SyncLock());
        m_state = true;
        // Every waiter is woken and rescans under the lock; for an auto-reset event only the first
        // to scan takes the signal, and the rest wait again.
        NotifyWaitersLocked(wakeups);
    }
    wakeups.WakeAll();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(SyncLock());
    m_state = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(SyncLock());
    return m_state;
}

bool Event::TryAcquireLocked() {
    if (!m_state)
        return false;
    if (!m_manual)
        m_state = false;
    return true;
}

Semaphore::Semaphore(long initial, long maximum)
    : m_count(std::clamp(initial, 0L, maximum)), m_max(maximum) {}

bool Semaphore::Release(long count, long* previous) {
    Wakeups wakeups;
    {
        std::lock_guard<std::mutex> lock(SyncLock());
        // Written as a subtraction so the test cannot overflow. With maximum 5 and count 3,
        // Release(2) passes because 3 > 3 is false, and Release(3) fails because 3 > 2.
        if (count <= 0 || m_count > m_max - count)
            return false;
        if (previous)
            *previous = m_count;
        m_count += count;
        NotifyWaitersLocked(wakeups);
    }
    wakeups.WakeAll();
    return true;
}

long Semaphore::Count() const {
    std::lock_guard<std::mutex> lock(SyncLock());
    return m_count;
}

bool Semaphore::TryAcquireLocked() {
    if (m_count <= 0)
        return false;
    --m_count;
    return true;
}

uint32_t WaitForMultiple(const Waitable* const* objects, size_t count, uint32_t timeoutMs) {
    if (!objects || count == 0)
        return WAIT_FAILED;
    for (size_t i = 0; i < count; ++i)
        if (!objects[i])
            return WAIT_FAILED;
    // TryAcquireLocked changes state, so the const list is cast for the scan.
    auto** objs = const_cast<Waitable**>(objects);
    std::unique_lock<std::mutex> lock(SyncLock());
    auto scan = [&]() -> int {
        for (size_t i = 0; i < count; ++i)
            if (objs[i]->TryAcquireLocked())
                return int(i);
        return -1;
    };
    int hit = scan();
    if (hit >= 0)
        return WAIT_OBJECT_0 + uint32_t(hit);
    // A zero time-out is a poll: one scan and no registering.
    if (timeoutMs == 0)
        return WAIT_TIMEOUT;

    // One condition variable per thread, made on its first wait.
    thread_local const std::shared_ptr<std::condition_variable> t_cv =
        std::make_shared<std::condition_variable>();
    std::condition_variable& cv = *t_cv;
    for (size_t i = 0; i < count; ++i)
        objs[i]->m_waiters.push_back(t_cv);
    const bool forever = timeoutMs == INFINITE_WAIT;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    uint32_t result = WAIT_TIMEOUT;
    for (;;) {
        if (forever) {
            // Any wake-up, spurious or real, leads to the rescan below; with no signal the loop
            // waits again.
            cv.wait(lock);
        } else if (cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            // At the deadline the objects are scanned once more, so a signal given just before it
            // is still taken.
            hit = scan();
            if (hit >= 0)
                result = WAIT_OBJECT_0 + uint32_t(hit);
            break;
        }
        hit = scan();
        if (hit >= 0) {
            result = WAIT_OBJECT_0 + uint32_t(hit);
            break;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        auto& w = objs[i]->m_waiters;
        // Removing one entry per list position undoes exactly the registrations made above, even
        // for an object listed twice.
        auto it = std::find(w.begin(), w.end(), t_cv);
        if (it != w.end())
            w.erase(it);
    }
    return result;
}

uint32_t WaitForSingle(Waitable* object, uint32_t timeoutMs) {
    const Waitable* list[1] = {object};
    return WaitForMultiple(list, 1, timeoutMs);
}

uint32_t WaitForAny(std::initializer_list<Waitable*> objects, uint32_t timeoutMs) {
    std::vector<const Waitable*> list(objects.begin(), objects.end());
    return WaitForMultiple(list.data(), list.size(), timeoutMs);
}

bool SleepOrStop(Event* stop, uint32_t ms) {
    if (!stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return false;
    }
    if (WaitForSingle(stop, ms) != WAIT_OBJECT_0)
        return false;
    // A manual-reset event stays set after the wait, so only an auto-reset one needs setting
    // again.
    if (!stop->IsManualReset())
        stop->Set(); // leave the signal for the thread's own loop
    return true;
}

} // namespace platform
