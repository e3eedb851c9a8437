// The manual recorder: writes a recording (".qnt", kind 0) while the operator
// has RECORD pressed. The file stays open across a reconnection and goes on
// after the next login (ResumeRecord).
#pragma once

#include "core/record/QntRecorderBase.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CUserRecord : public QntRecorderBase {
  public:
    CUserRecord();
    ~CUserRecord();
    CUserRecord(const CUserRecord&) = delete;
    CUserRecord& operator=(const CUserRecord&) = delete;

    BOOL CreateThread(BYTE videoFormat, std::shared_ptr<platform::Event> endEvent);

    // Opens the manual file for the local time now (emptied when it exists).
    BOOL StartRecord(std::string& folder, int unused = 0);
    BOOL StopRecord();
    BOOL ResumeRecord();

    void FeedFrame();
    // A file is open: a recording runs, or waits for the next login.
    bool FileOpen() const;

    std::atomic<BOOL> m_fUserRecording{FALSE};
    std::atomic<BYTE> m_byState{0};
    std::atomic<BOOL> m_fNewFile{TRUE};

  private:
    void ThreadBody(platform::Event* stop);
    bool WriteNewest();
    // Finishes the file (m_fileLock held); what went wrong when it could not
    // be written whole, nothing when it closed well. ReportFailure tells it
    // once the lock is given back.
    std::optional<RecordFailure> EndRecording(bool failed);
    void ReportFailure(const std::optional<RecordFailure>& failure);

    // The stop, the resume after a login and the recorder thread meet here:
    // the thread finishes the file while it has taken it up, anyone else
    // finishes it only while it has not. Guards m_Writer, m_folder and the
    // two flags below.
    mutable std::mutex m_fileLock;
    bool m_threadHasFile = false; // the recorder thread takes frames for the open file
    bool m_stopAsked = false;     // a stop came while it did
};
