// Event, semaphore and thread handles of the system object with the small
// Win32-style calls the core makes on them. Every call tolerates a closed
// (empty) handle.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/session/CoreThread.h"
#include "core/session/Handle.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

using EventHandle = Handle<platform::Event>;
using SemaphoreHandle = Handle<platform::Semaphore>;
using ThreadHandle = Handle<CoreThread>;

// Creates a new unsignalled (or signalled) event into the handle; TRUE.
BOOL CreateEventHandle(EventHandle& handle, bool manualReset, bool initialState = false);
BOOL CreateSemaphoreHandle(SemaphoreHandle& handle, long initial, long maximum);
// FALSE when the handle is closed.
BOOL SetEvent(const EventHandle& handle);
BOOL ResetEvent(const EventHandle& handle);
// FALSE when closed or when the release would pass the maximum.
BOOL ReleaseSemaphore(const SemaphoreHandle& handle, long count = 1);
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED when the handle is closed.
uint32_t WaitForHandle(const EventHandle& handle, uint32_t ms);
uint32_t WaitForHandle(const SemaphoreHandle& handle, uint32_t ms);
// Waits for the first of several objects (lowest index wins); WAIT_FAILED
// when any of them is closed or null.
uint32_t WaitForObjects(std::initializer_list<std::shared_ptr<platform::Waitable>> objects, uint32_t ms);
// An object the caller keeps alive (a thread's stop event) as a WaitForObjects
// argument; the pointer owns nothing.
inline std::shared_ptr<platform::Waitable> UnownedRef(platform::Waitable& object) {
    return std::shared_ptr<platform::Waitable>(std::shared_ptr<void>(), &object);
}

// Starts a core thread into the handle; FALSE when it cannot be started.
BOOL StartThread(ThreadHandle& handle, DWORD& threadId, const std::string& name, CoreThread::Proc proc);
// Ends the thread of the handle when it is set: stop, bounded wait, join (a
// thread past its bound is traced, never killed), clear the handle. TRUE when
// it ended within the bound or there was none.
BOOL EndThread(ThreadHandle& handle, uint32_t boundMs);
