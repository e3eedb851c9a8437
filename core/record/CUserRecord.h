// The manual recorder: writes a recording (".qnt", kind 0) while the operator
// has RECORD pressed. The file stays open across a reconnection and goes on
// after the next login (ResumeRecord).
#pragma once

#include "core/record/QntRecorderBase.h"

#include <atomic>
#include <memory>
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

    std::atomic<BOOL> m_fUserRecording{FALSE};
    std::atomic<BYTE> m_byState{0};
    std::atomic<BOOL> m_fNewFile{TRUE};

  private:
    void ThreadBody(platform::Event* stop);
    bool WriteNewest();
    void EndRecording(bool failed);
};
