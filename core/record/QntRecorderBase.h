// What the manual and the alarm recorder share: the ".qnt" writer, the frame
// hand-off from the feeder, the start/stop/done events and the recorder
// thread with its stop event.
#pragma once

#include "core/record/QntRecordWriter.h"
#include "core/record/RecorderEnvironment.h"
#include "core/stream/FrameHandoff.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QntRecorderBase {
  public:
    QntRecorderBase() = default;
    QntRecorderBase(const QntRecorderBase&) = delete;
    QntRecorderBase& operator=(const QntRecorderBase&) = delete;

    void SetEnvironment(RecorderEnvironment* env) { m_env = env; }

    BOOL AllocateBuffer() { return TRUE; } // the writer owns its index for its whole life
    BOOL FreeBuffer() { return TRUE; }
    BOOL CreateResource();
    BOOL ReleaseResource();
    BOOL ExitThread();
    // The recorder thread runs. Any thread may ask: the window and the kernel
    // thread stop recordings while the session's threads make and end it.
    bool ThreadRunning() const;

    std::atomic<BYTE> m_byFreshFileMarker{0xFF};
    QntRecordWriter m_Writer;
    std::unique_ptr<platform::WorkerThread> m_hThread; // set and cleared under m_threadLock
    platform::Event m_hThreadStop{true, false}; // ends the thread (its every wait watches it)
    FrameHandoff m_Handoff;
    platform::Event m_hStartEvent{false, false};
    platform::Event m_hStopEvent{false, false};
    platform::Event m_hDoneEvent{false, false};

  protected:
    ~QntRecorderBase() = default;
    // Starts the recorder thread running body(stop event); the session's end
    // event is kept for the body's waits.
    void StartThread(const char* name, std::shared_ptr<platform::Event> endEvent,
                     std::function<void(platform::Event*)> body);

    // Ends the writer's file after a failure: cut back to its last whole
    // record, or removed when it holds none and this recording made it (never
    // a file that was there before). What the operator is to be told.
    RecordFailure SettleFailedFile(bool alarm);

    RecorderEnvironment* m_env = nullptr;
    std::shared_ptr<platform::Event> m_endEvent;
    std::string m_folder;
    // The writer's file follows a full one of the same recording.
    bool m_fNextFile = false;

  private:
    mutable std::mutex m_threadLock;
};
