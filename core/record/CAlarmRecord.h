// The alarm recorder: writes an alarm recording (".qnt", kind 1) while the
// frame headers report an event, starting with the frames of the pre-alarm
// ring, and records each finished file in the alarm index.
#pragma once

#include "core/record/QntRecordWriter.h"
#include "core/record/RecorderEnvironment.h"
#include "core/stream/FrameHandoff.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <memory>
#include <string>

class CAlarmRecord {
  public:
    CAlarmRecord();
    ~CAlarmRecord();
    CAlarmRecord(const CAlarmRecord&) = delete;
    CAlarmRecord& operator=(const CAlarmRecord&) = delete;

    void SetEnvironment(RecorderEnvironment* env) { m_env = env; }

    BOOL AllocateBuffer() { return TRUE; } // the writer owns its index for its whole life
    BOOL FreeBuffer() { return TRUE; }
    BOOL CreateResource();
    BOOL ReleaseResource();
    // Starts the recorder thread for a session; endEvent is the session's end.
    BOOL CreateThread(BYTE videoFormat, std::shared_ptr<platform::Event> endEvent);
    BOOL ExitThread();

    BOOL StartRecord(std::string& folder, int unused = 0);
    BOOL StopRecord();
    BOOL Terminate();

    // Called by the feeder with the mutex held: the ring's newest frame is in.
    void FeedFrame(const SYSTEMTIME& received);

    std::atomic<BYTE> m_byFreshFileMarker{0xFF};
    QntRecordWriter m_Writer;
    std::unique_ptr<platform::WorkerThread> m_hThread;
    platform::Event m_hThreadStop{true, false}; // ends the thread (its every wait watches it)
    FrameHandoff m_Handoff;
    platform::Event m_hStartEvent{false, false};
    platform::Event m_hStopEvent{false, false};
    platform::Event m_hDoneEvent{false, false};
    std::atomic<BOOL> m_fRecording{FALSE};
    std::atomic<BOOL> m_fFileOpen{FALSE};
    std::atomic<WORD> m_wRingCount{0};
    std::atomic<BOOL> m_fDisabled{FALSE};

  private:
    void ThreadBody(platform::Event* stop);
    bool WriteSlot(WORD slot);
    bool WriteBackup();
    bool WriteNewest();
    bool BeginFile(const std::string& path);
    void CloseRecording(bool failed);
    QntHeaderInfo HeaderInfo() const;

    RecorderEnvironment* m_env = nullptr;
    std::shared_ptr<platform::Event> m_endEvent;
    std::string m_folder;
};
