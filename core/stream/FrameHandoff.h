// The hand-shake between the compose thread and one recorder thread: the
// frame mutex (1, 1) guards the pre-alarm ring while a frame is fed, the
// frame semaphore (0, 1) hands the frame to a recorder that is writing, and
// that recorder gives the mutex back after writing. A recorder that stops
// taking frames gives back a frame handed to it but not taken, so the mutex
// is never left held.
#pragma once

#include "platform/Sync.h"

#include <mutex>

class FrameHandoff {
  public:
    FrameHandoff();

    // Back to the initial counts (a new session).
    void Reset();

    // Feeder: waits for the mutex; false when stop (if given) came first.
    bool Acquire(platform::Event* stop);
    // Feeder, holding the mutex: hands the frame over when wanted and the
    // recorder takes frames (true), else gives the mutex back (false).
    bool Handoff(bool wanted);

    // Recorder thread: starts / stops taking frames.
    void Open();
    void Close();
    // Recorder thread: the handed frame is written.
    void Done();
    bool IsOpen() const;

    platform::Semaphore m_hFrameMutex;
    platform::Semaphore m_hFrameSemaphore;

  private:
    mutable std::mutex m_lock;
    bool m_open = false;
};
