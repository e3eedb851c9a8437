// The alarm recorder: writes an alarm recording (".qnt", kind 1) while the
// frame headers report an event, starting with the frames of the pre-alarm
// ring, and records each finished file in the alarm index.
#pragma once

#include "core/record/QntRecorderBase.h"

#include <atomic>
#include <memory>
#include <string>

class CAlarmRecord : public QntRecorderBase {
  public:
    CAlarmRecord();
    ~CAlarmRecord();
    CAlarmRecord(const CAlarmRecord&) = delete;
    CAlarmRecord& operator=(const CAlarmRecord&) = delete;

    // Starts the recorder thread for a session; endEvent is the session's end.
    BOOL CreateThread(BYTE videoFormat, std::shared_ptr<platform::Event> endEvent);

    BOOL StartRecord(std::string& folder, int unused = 0);
    BOOL StopRecord();
    BOOL Terminate();

    // Called by the feeder with the mutex held: the ring's newest frame is in.
    void FeedFrame(const SYSTEMTIME& received);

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
    // Closes the file (a file without records is removed) and lists it;
    // false when a write failed (reported).
    bool CloseRecording(bool failed);
    void ReportFailure(const RecordFailure& failure);
    // Adds the closed recording to the alarm index and tells the operator
    // what went wrong: a damaged index kept aside, or the first recording in
    // a row that the index could not take.
    void ListRecording(const std::string& path, DWORD records);
    QntHeaderInfo HeaderInfo() const;

    std::string m_strPath; // the file of the current alarm, as it was named
    // A recording went unlisted and the operator was told; cleared by the
    // next one listed and at each session's start.
    bool m_fNotListedTold = false;
};
