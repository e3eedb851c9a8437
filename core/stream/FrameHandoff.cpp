/*
 * Implements the hand-off with two semaphores and a mutex-guarded open flag. m_lock makes the flag
 * test and the semaphore release one step in Handoff and Close, so a recorder cannot close between
 * the feeder seeing it open and handing it a frame.
 */
#include "core/stream/FrameHandoff.h"

FrameHandoff::FrameHandoff() : m_hFrameMutex(1, 1), m_hFrameSemaphore(0, 1) {}

void FrameHandoff::Reset() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open = false;
    // Drains both semaphores to zero, then releases the mutex once, giving counts (1, 0) whatever
    // state the last session left.
    while (platform::WaitForSingle(&m_hFrameSemaphore, 0) == platform::WAIT_OBJECT_0) {
    }
    while (platform::WaitForSingle(&m_hFrameMutex, 0) == platform::WAIT_OBJECT_0) {
    }
    m_hFrameMutex.Release();
}

bool FrameHandoff::Acquire(platform::Event* stop) {
    if (!stop)
        return platform::WaitForSingle(&m_hFrameMutex, platform::INFINITE_WAIT) == platform::WAIT_OBJECT_0;
    return platform::WaitForAny({&m_hFrameMutex, stop}, platform::INFINITE_WAIT) == platform::WAIT_OBJECT_0;
}

bool FrameHandoff::Handoff(bool wanted) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (wanted && m_open) {
        m_hFrameSemaphore.Release();
        return true;
    }
    m_hFrameMutex.Release();
    return false;
}

void FrameHandoff::Open() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open = true;
}

void FrameHandoff::Close() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open = false;
    if (platform::WaitForSingle(&m_hFrameSemaphore, 0) == platform::WAIT_OBJECT_0)
        m_hFrameMutex.Release();
}

void FrameHandoff::Done() {
    m_hFrameMutex.Release();
}

bool FrameHandoff::IsOpen() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_open;
}
