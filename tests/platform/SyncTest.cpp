/*
 * Checks the platform's waitable objects and thread helper: Semaphore with a count bounded by its
 * maximum, Event in auto-reset and manual-reset forms, WaitForSingle and WaitForAny, WorkerThread
 * and SleepOrStop. The waits return WAIT_OBJECT_0 plus an index, or WAIT_TIMEOUT. Waiting on an
 * auto-reset object consumes its signal, so the order of Set, Release and waits in each test
 * matters. Cross-thread tests use short sleeps and generous bounds so they do not depend on
 * scheduling.
 */
#include "platform/Sync.h"
#include "platform/Trace.h"
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

TEST(Semaphore, ReleasePastMaximumFailsAndKeepsCount) {
    // The asserts show a count of 1 and a maximum of 2. One Release reaches the maximum and
    // reports the old count 1 through prev; a further release is refused without changing the
    // count, and releasing zero is refused too. Two zero-timeout waits then take both units, and
    // the third wait times out.
    Semaphore s(1, 2);
    long prev = -1;
    EXPECT_TRUE(s.Release(1, &prev));
    EXPECT_EQ(prev, 1);
    EXPECT_FALSE(s.Release(1));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_FALSE(s.Release(0));
    EXPECT_EQ(WaitForSingle(&s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingle(&s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingle(&s, 0), WAIT_TIMEOUT);
}

TEST(Semaphore, ReleaseFromAnotherThreadWakesWaiter) {
    Semaphore s(0, 1);
    // The release comes 20 ms after the wait starts, so the waiter must really block and be woken;
    // the 5000 ms only bounds a failure.
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s.Release();
    });
    EXPECT_EQ(WaitForSingle(&s, 5000), WAIT_OBJECT_0);
    t.join();
}

TEST(Event, AutoResetConsumesOneSignalAndSetTwiceKeepsOne) {
    // A first argument of false makes the event auto-reset and a second of false starts it unset;
    // a second Set on an already set event adds nothing, so only one wait succeeds.
    Event e(false, false);
    e.Set();
    e.Set();
    EXPECT_EQ(WaitForSingle(&e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingle(&e, 0), WAIT_TIMEOUT);
}

TEST(Event, ManualResetStaysSetUntilReset) {
    // With manual reset, every wait succeeds without clearing the signal until Reset.
    Event e(true, false);
    EXPECT_EQ(WaitForSingle(&e, 10), WAIT_TIMEOUT);
    e.Set();
    EXPECT_EQ(WaitForSingle(&e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingle(&e, 0), WAIT_OBJECT_0);
    e.Reset();
    EXPECT_EQ(WaitForSingle(&e, 0), WAIT_TIMEOUT);
}

TEST(WaitAny, ReportsLowestSignalledIndexAndConsumesOnlyIt) {
    Event a(false), b(false), c(false);
    b.Set();
    c.Set();
    // With b and c both set, the lowest index wins, 1, and only b is cleared; c remains for the
    // next call.
    EXPECT_EQ(WaitForAny({&a, &b, &c}, 0), WAIT_OBJECT_0 + 1);
    EXPECT_TRUE(c.IsSet());
    EXPECT_FALSE(b.IsSet());
    EXPECT_EQ(WaitForAny({&a, &b, &c}, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForAny({&a, &b, &c}, 20), WAIT_TIMEOUT);
}

TEST(WaitAny, WakesOnLaterSignalAndTimesOutOtherwise) {
    Event stop(true);
    Semaphore s(0, 1);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForAny({&stop, &s}, 50), WAIT_TIMEOUT);
    // Checking for 45 rather than 50 leaves room for clock granularity while still showing that
    // the call waited.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(45));
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.Set();
    });
    EXPECT_EQ(WaitForAny({&stop, &s}, INFINITE_WAIT), WAIT_OBJECT_0);
    t.join();
}

TEST(WaitAny, AutoResetSignalGoesToExactlyOneOfManyWaiters) {
    // The waiters also watch a stop event, so none of them gives up on a
    // clock: one takes the signal, the others leave only when stopped.
    Event e(false), stop(true);
    std::atomic<int> ready{0}, woke{0}, stopped{0};
    std::vector<std::thread> ts;
    for (int i = 0; i < 4; ++i)
        ts.emplace_back([&] {
            ++ready;
            const uint32_t r = WaitForAny({&e, &stop}, 60000);
            if (r == WAIT_OBJECT_0)
                ++woke;
            else if (r == WAIT_OBJECT_0 + 1)
                ++stopped;
        });
    // Polls in 5 ms steps for up to 2000 steps, about 10 s, until all four threads have at least
    // reached the wait.
    for (int i = 0; i < 2000 && ready.load() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    e.Set();
    for (int i = 0; i < 2000 && woke.load() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Exactly one waiter took the auto-reset signal.
    EXPECT_EQ(woke.load(), 1);
    EXPECT_FALSE(e.IsSet()); // the signal was consumed by its one waiter
    stop.Set();
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(woke.load(), 1);
    // The other three left through the stop event at index 1.
    EXPECT_EQ(stopped.load(), 3);
}

TEST(WorkerThread, StopSetsEventAndJoinsWithinBound) {
    // The cooperative body returns at once, so Stop only has to join; the watcher blocks on its
    // own StopEvent, so its Stop can finish only by setting that event.
    WorkerThread w("cooperative", [] {});
    WorkerThread w2("watcher", [&w2] { WaitForSingle(&w2.StopEvent(), INFINITE_WAIT); });
    EXPECT_TRUE(w2.Stop(2000));
    EXPECT_FALSE(w2.IsRunning());
    EXPECT_TRUE(w.Stop(2000));
}

TEST(WorkerThread, ThreadIgnoringStopIsStillJoinedNotLeaked) {
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    WorkerThread w("stubborn", [&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finished = true;
    });
    // The body is let go only once the overrun is traced, so the bound has passed.
    SetTraceSink([&](const std::string& line) {
        if (line.find("stubborn") != std::string::npos)
            release = true;
    });
    // The trace sink sees the overrun line naming the thread and lets the body go, so Stop returns
    // false yet has waited for the thread to finish.
    EXPECT_FALSE(w.Stop(10)); // past its bound ...
    EXPECT_TRUE(finished);    // ... but joined, so the body really ended
    // Clearing the sink keeps later traces from running this lambda with dangling references.
    SetTraceSink(nullptr);
}

TEST(SleepOrStop, ReturnsEarlyWhenStopped) {
    Event stop(true);
    stop.Set();
    auto t0 = std::chrono::steady_clock::now();
    // The stop event is already set, so the 10 s sleep ends at once and reports true; an unset
    // event lets the 5 ms sleep run out and reports false.
    EXPECT_TRUE(SleepOrStop(&stop, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    Event idle(true);
    EXPECT_FALSE(SleepOrStop(&idle, 5));
}
