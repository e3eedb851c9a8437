/*
 * Runs a background thread that sleeps m_wPeriod milliseconds and then signals m_hTimerEvent,
 * which WaitTimer callers pace on. StopTimer, also run by the destructor, raises the stop flag and
 * joins the thread.
 */
#include "core/session/CMultimediaTimer.h"

#include "core/session/DeviceModel.h"

#include <chrono>

CMultimediaTimer::~CMultimediaTimer() {
    StopTimer();
}

BOOL CMultimediaTimer::InitTimerPeriod() {
    // steady_clock sleeps already resolve to 1 ms or better.
    m_wPeriod = 1;
    return TRUE;
}

BOOL CMultimediaTimer::StartTimer(const std::string& productId) {
    if (IsModelK87RFamily(productId) || IsModelK32R(productId))
        m_fEnable = FALSE;
    // A thread that is already running is left alone, so a second StartTimer does not start
    // another.
    if (m_fEnable && !m_timer.joinable()) {
        m_hTimerEvent = std::make_unique<platform::Event>(false, false);
        m_stopTimer = false;
        platform::Event* tick = m_hTimerEvent.get();
        m_timer = std::thread([this, tick] {
            while (!m_stopTimer.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(m_wPeriod));
                tick->Set();
            }
        });
        // m_uTimerID of 1 only marks a started timer; StopTimer sets it back to 0.
        m_uTimerID = 1;
    }
    return TRUE;
}

int CMultimediaTimer::WaitTimer() {
    if (!m_fEnable || !m_hTimerEvent)
        return -1;
    return platform::WaitForSingle(m_hTimerEvent.get(), 200) == platform::WAIT_OBJECT_0 ? 0 : 1;
}

BOOL CMultimediaTimer::StopTimer() {
    m_stopTimer = true;
    if (m_timer.joinable())
        m_timer.join();
    m_uTimerID = 0;
    return TRUE;
}
