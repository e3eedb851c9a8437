// Reading the device's event log: "/Getlog.cgi" asked for its entry count,
// then page by page (newest page first) into a 65536-byte buffer, with the
// settings window's progress bar following. The General page holds a
// CServerLogReader, starts it from its "Server Log" button and hears the
// outcome as WM_POSTGETLOGSTATUS; on outcome 1 it shows the log dialog
// (ShowServerLogDialog) on the reader's buffer and count.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Sync.h"
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "services/ProgressSender.h"
#include "services/search/ServerLogRecord.h"

class CoreThread;

// To the General page: wParam = outcome, lParam 0.
constexpr int WM_POSTGETLOGSTATUS = platform::WM_USER + 0x11;

// The outcome of a reading (SERVERLOG_STOPPED, _DONE, _EMPTY, _FAILED, _CUT),
// the number that goes out as the message's wParam.
enum class ServerLogOutcome : int {
    Stopped = 0, // cancelled: nothing is posted
    Done = 1,    // the entry count holds the entries in the buffer
    Empty = 2,   // the device reports an empty log
    Failed = 4,  // a request failed
    Cut = 8,     // a reply ended before its announced length: the reading stopped there, and the
                 // entry count holds the whole entries that came (0 when the count reply was cut)
};

constexpr int kServerLogPageEntries = 30; // a page of fewer entries is the oldest

// What one reading works on.
struct ServerLogFetch {
    unsigned uMaxLogList = 300;             // entries wanted
    platform::Event* lpStopEvent = nullptr; // set = stop (polled, never waited on)
    BYTE* lpLogBuffer = nullptr;            // kServerLogBufferSize bytes, zeroed by the starter
    std::atomic<int>* lpLogCount = nullptr; // entries in the buffer, written as pages arrive
    ProgressSender progress;                // null: no progress bar
};

// The whole reading on the calling thread; returns the outcome to post
// (Stopped when it was cancelled).
ServerLogOutcome ReadServerLog(ServerLogFetch& fetch);

// The thread procedure: reads the log and posts the outcome to owner unless
// it was cancelled. Returns 0 on every path.
DWORD GetServerLogThread(ServerLogFetch* fetch, platform::WindowHandle owner);

// The General page's side of a log reading: the buffer, the entry count and
// the fetch thread. Interface thread only.
class CServerLogReader {
  public:
    CServerLogReader();
    ~CServerLogReader(); // cancels a running reading
    CServerLogReader(const CServerLogReader&) = delete;
    CServerLogReader& operator=(const CServerLogReader&) = delete;

    // Zeroes the buffer and starts GetServerLogThread for at most maxLogList
    // entries (0..2048); its outcome goes to owner. False when a reading still
    // runs or the thread cannot be started. progress: null shows no bar.
    bool Start(unsigned maxLogList, platform::WindowHandle owner, ProgressSender progress = nullptr);
    // Stops a running reading: sets its stop event, wakes its request and
    // waits for it (bounded, then joined; never killed). The caller hides the
    // progress bar.
    void Cancel();
    bool IsRunning() const;

    // Valid after the outcome was posted.
    const BYTE* Buffer() const { return m_buffer.data(); }
    int Count() const { return m_count.load(); }

  private:
    std::vector<BYTE> m_buffer;
    std::atomic<int> m_count{0};
    std::unique_ptr<ServerLogFetch> m_fetch;
    std::shared_ptr<CoreThread> m_thread;
};
