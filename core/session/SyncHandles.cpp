/*
 * Thin wrappers over the platform event, semaphore and thread types. Each takes a copy of the
 * handle's shared pointer with Get, so the object stays alive for the call even if the handle is
 * closed meanwhile. An empty handle makes most calls return FALSE or WAIT_FAILED, while EndThread
 * returns TRUE.
 */
#include "core/session/SyncHandles.h"

#include <vector>

BOOL CreateEventHandle(EventHandle& handle, bool manualReset, bool initialState) {
    handle.Set(std::make_shared<platform::Event>(manualReset, initialState));
    return TRUE;
}

BOOL CreateSemaphoreHandle(SemaphoreHandle& handle, long initial, long maximum) {
    // Rejected: a maximum of 0 or less, a negative initial count, or an initial count above the
    // maximum (3 of 2 gives FALSE); the handle is then left unchanged.
    if (maximum <= 0 || initial < 0 || initial > maximum)
        return FALSE;
    handle.Set(std::make_shared<platform::Semaphore>(initial, maximum));
    return TRUE;
}

BOOL SetEvent(const EventHandle& handle) {
    auto e = handle.Get();
    if (!e)
        return FALSE;
    e->Set();
    return TRUE;
}

BOOL ResetEvent(const EventHandle& handle) {
    auto e = handle.Get();
    if (!e)
        return FALSE;
    e->Reset();
    return TRUE;
}

BOOL ReleaseSemaphore(const SemaphoreHandle& handle, long count) {
    auto s = handle.Get();
    return s && s->Release(count) ? TRUE : FALSE;
}

uint32_t WaitForHandle(const EventHandle& handle, uint32_t ms) {
    auto e = handle.Get();
    return e ? platform::WaitForSingle(e.get(), ms) : platform::WAIT_FAILED;
}

uint32_t WaitForHandle(const SemaphoreHandle& handle, uint32_t ms) {
    auto s = handle.Get();
    return s ? platform::WaitForSingle(s.get(), ms) : platform::WAIT_FAILED;
}

uint32_t WaitForObjects(std::initializer_list<std::shared_ptr<platform::Waitable>> objects, uint32_t ms) {
    std::vector<const platform::Waitable*> list;
    for (const auto& o : objects) {
        // One null pointer fails the whole call before anything is waited on.
        if (!o)
            return platform::WAIT_FAILED;
        list.push_back(o.get());
    }
    // The shared pointers in `objects` keep every object alive for the wait.
    return platform::WaitForMultiple(list.data(), list.size(), ms);
}

BOOL StartThread(ThreadHandle& handle, DWORD& threadId, const std::string& name, CoreThread::Proc proc) {
    auto t = CoreThread::Start(name, std::move(proc));
    if (!t)
        return FALSE;
    threadId = t->ThreadId();
    handle.Set(std::move(t));
    return TRUE;
}

BOOL EndThread(ThreadHandle& handle, uint32_t boundMs) {
    auto t = handle.Get();
    if (!t)
        return TRUE;
    if (t.get() == CoreThread::Current()) {
        // A thread cannot wait for itself: ask it to stop and leave the
        // handle for whoever ends it later.
        t->StopEvent().Set();
        return FALSE;
    }
    // The handle is cleared before the bounded end, so it is empty even when End reports a thread
    // past its bound.
    handle.Take();
    return t->End(boundMs) ? TRUE : FALSE;
}
