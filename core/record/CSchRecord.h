// The schedule recorder: writes ".qn4" recordings during the time spans of a
// ten-entry schedule. Nothing starts it yet; it is built and tested alone.
#pragma once

#include "core/record/Qn4Format.h"
#include "core/record/RecordFile.h"
#include "core/record/RecorderEnvironment.h"
#include "core/stream/FrameHandoff.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

struct ScheduleItem_Struct {
    std::time_t start = 0;
    std::time_t end = 0;
    BOOL used = FALSE;
};

class CSchRecord {
  public:
    CSchRecord();
    ~CSchRecord();
    CSchRecord(const CSchRecord&) = delete;
    CSchRecord& operator=(const CSchRecord&) = delete;

    void SetEnvironment(RecorderEnvironment* env) { m_env = env; }

    BOOL AllocateBuffer();
    BOOL FreeBuffer();
    BOOL CreateResource();
    BOOL ReleaseResource();
    // timerEvent: h_TimerEvent (may be null); videoRunning: f_VideoRunning.
    BOOL CreateThread(BYTE videoFormat, std::shared_ptr<platform::Event> endEvent,
                      std::shared_ptr<platform::Event> timerEvent, const std::atomic<BOOL>* videoRunning,
                      std::string recordFolder);
    BOOL ExitThread();
    BOOL StopRecord();

    // Feeder, mutex held: the fresh header image is filled on the first frame.
    void FeedFrame(const FrameInfo_Struct& info);

    BYTE m_abyRecordInfo[kQn4HeaderBytes]{};
    std::unique_ptr<DWORD[]> m_lpIndexBuffer; // {offset, kind} pairs
    std::unique_ptr<platform::WorkerThread> m_hThread;
    platform::Event m_hThreadStop{true, false}; // ends the thread (its every wait watches it)
    FrameHandoff m_Handoff;
    platform::Event m_hStopEvent{false, false};
    platform::Event m_hDoneEvent{false, false};
    RecordFile m_hFile;
    DWORD m_dwFrameCounter = 0;
    std::atomic<BOOL> m_fRecording{FALSE};
    std::atomic<BYTE> m_byState{0};
    int m_iScheduleCount = 0;
    BOOL m_fScheduleEdited = FALSE;
    ScheduleItem_Struct m_aSchedule[10];

  private:
    void ThreadBody(platform::Event* stop);
    bool WriteRecord(WORD slot, bool first);
    bool CloseFile();
    bool BeginFile();

    RecorderEnvironment* m_env = nullptr;
    std::shared_ptr<platform::Event> m_endEvent;
    std::shared_ptr<platform::Event> m_timerEvent;
    const std::atomic<BOOL>* m_videoRunning = nullptr;
    BYTE m_videoFormat = 0;
    std::string m_folder;
    std::mutex m_infoLock;
    WORD m_nextSlot = 0;
};
