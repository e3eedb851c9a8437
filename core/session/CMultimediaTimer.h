// The show thread's pacing timer: a periodic 1 ms tick that sets an event.
// It is started for no model today (StartTimer clears the enable flag for the
// models it names, and nothing sets it), so WaitTimer answers -1.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class CMultimediaTimer {
  public:
    CMultimediaTimer() = default;
    ~CMultimediaTimer();
    CMultimediaTimer(const CMultimediaTimer&) = delete;
    CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

    BOOL InitTimerPeriod();
    BOOL StartTimer(const std::string& productId);
    // -1 when disabled; otherwise 0 on a tick within 200 ms, 1 on time-out.
    int WaitTimer();
    BOOL StopTimer();

    WORD m_wPeriod = 1;
    std::atomic<UINT> m_uTimerID{0};
    std::unique_ptr<platform::Event> m_hTimerEvent;
    std::atomic<BOOL> m_fEnable{FALSE};

  private:
    std::thread m_timer;
    std::atomic<bool> m_stopTimer{false};
};
