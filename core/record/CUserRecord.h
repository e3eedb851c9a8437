// The manual recorder: writes a recording (".qnt", kind 0) while the operator
// has RECORD pressed. The file stays open across a reconnection and goes on
// after the next login (ResumeRecord).
#pragma once

#include "core/record/QntRecordWriter.h"
#include "core/record/RecorderEnvironment.h"
#include "core/stream/FrameHandoff.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <memory>
#include <string>

class CUserRecord {
  public:
    CUserRecord();
    ~CUserRecord();
    CUserRecord(const CUserRecord&) = delete;
    CUserRecord& operator=(const CUserRecord&) = delete;

    void SetEnvironment(RecorderEnvironment* env) { m_env = env; }

    BOOL AllocateBuffer() { return TRUE; }
    BOOL FreeBuffer() { return TRUE; }
    BOOL CreateResource();
    BOOL ReleaseResource();
    BOOL CreateThread(BYTE videoFormat, std::shared_ptr<platform::Event> endEvent);
    BOOL ExitThread();

    // Opens the manual file for the local time now (emptied when it exists).
    BOOL StartRecord(std::string& folder, int unused = 0);
    BOOL StopRecord();
    BOOL ResumeRecord();

    void FeedFrame();

    std::atomic<BYTE> m_byFreshFileMarker{0xFF};
    QntRecordWriter m_Writer;
    std::unique_ptr<platform::WorkerThread> m_hThread;
    platform::Event m_hThreadStop{true, false}; // ends the thread (its every wait watches it)
    FrameHandoff m_Handoff;
    platform::Event m_hStartEvent{false, false};
    platform::Event m_hStopEvent{false, false};
    platform::Event m_hDoneEvent{false, false};
    std::atomic<BOOL> m_fUserRecording{FALSE};
    std::atomic<BYTE> m_byState{0};
    std::atomic<BOOL> m_fNewFile{TRUE};

  private:
    void ThreadBody(platform::Event* stop);
    bool WriteNewest();
    void EndRecording(bool failed);

    RecorderEnvironment* m_env = nullptr;
    std::shared_ptr<platform::Event> m_endEvent;
    std::string m_folder;
};
