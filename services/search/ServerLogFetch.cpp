/*
 * Reads the device log in two steps: one request for the entry count, then pages from the newest
 * backward. Each page is received into a scratch vector and copied, whole entries only, into the
 * caller's buffer behind the entries already there. ReadServerLog does this work on the calling
 * thread, and GetServerLogThread wraps it and posts the outcome. CServerLogReader owns the buffer,
 * the atomic count and the ServerLogFetch the thread points at, and it starts and cancels that
 * thread. The stop event is polled between steps.
 */
#include "services/search/ServerLogFetch.h"

#include <algorithm>
#include <cstring>

#include "core/net/CGICommandTable.h"
#include "core/net/ReplyKeys.h"
#include "core/session/CoreThread.h"
#include "services/search/DeviceRequest.h"

namespace {

constexpr DWORD kCountReplyBuffer = 256;
// The bound handed to CoreThread::End when a reading is cancelled.
constexpr uint32_t kStopBoundMs = 2000;

} // namespace

ServerLogOutcome ReadServerLog(ServerLogFetch& f) {
    auto progress = [&f](int command, int value) {
        if (f.progress)
            f.progress(command, value);
    };
    auto stopped = [&f] { return f.lpStopEvent && f.lpStopEvent->IsSet(); };

    BYTE countReply[kCountReplyBuffer] = {};
    DWORD length = sizeof countReply;
    CCGIRequest request = SessionRequest(CGI_GETLOG);
    request.AddParameter("STATE", "COUNT");
    const SessionReply counted = SendSessionRequestForReply(request, countReply, &length);
    if (counted != SessionReply::Whole) {
        // A failure after a stop is reported as Stopped, not as an error.
        if (stopped())
            return ServerLogOutcome::Stopped;
        // A cut count is no count: "COUNT=75;" cut after "COUNT=7" is not 7.
        return counted == SessionReply::Cut ? ServerLogOutcome::Cut : ServerLogOutcome::Failed;
    }
    // The reply length is clamped to the buffer before the reply is read as text.
    const long count = ParseServerLogCount(ReplyText(countReply, std::min<DWORD>(length, sizeof countReply)));
    // A count of zero, a negative count or an unreadable one (ParseServerLogCount gives 0) ends as
    // Empty without any page request.
    if (count <= 0)
        return ServerLogOutcome::Empty;
    // A count of 75 with uMaxLogList 300, for example, aims at 75 entries.
    const int aim = int(std::min<long>(count, long(f.uMaxLogList)));
    progress(PROGRESS_SHOW, 0);
    progress(PROGRESS_TOTAL, aim);

    // A page lands here first, so that one longer than the room left is cut
    // to whole entries that fit instead of failing the exchange.
    std::vector<BYTE> page(kServerLogBufferSize);
    int fetched = 0;
    bool firstPage = true;
    for (;;) {
        if (stopped()) {
            progress(PROGRESS_HIDE, 0);
            return ServerLogOutcome::Stopped;
        }
        request = SessionRequest(CGI_GETLOG);
        // The first request asks for the newest page, and each later one for the page before it.
        request.AddParameter("STATE", firstPage ? "LAST" : "PRE");
        firstPage = false;
        length = DWORD(page.size());
        const SessionReply sent = SendSessionRequestForReply(request, page.data(), &length);
        if (sent == SessionReply::Failed) {
            progress(PROGRESS_HIDE, 0);
            return stopped() ? ServerLogOutcome::Stopped : ServerLogOutcome::Failed;
        }
        // Checked again after the exchange, so a stop that comes during a slow request drops the
        // page.
        if (stopped()) {
            progress(PROGRESS_HIDE, 0);
            return ServerLogOutcome::Stopped;
        }
        const int whole = int(std::min<size_t>(length, page.size()) / kServerLogRecordSize);
        // Bounded by the entries the buffer can still hold, so a long page is truncated to whole
        // entries instead of overflowing lpLogBuffer.
        const int n = std::min(whole, kServerLogMaxEntries - fetched);
        if (n > 0)
            std::memcpy(f.lpLogBuffer + size_t(fetched) * kServerLogRecordSize, page.data(),
                        size_t(n) * kServerLogRecordSize);
        fetched += n;
        if (sent == SessionReply::Cut) {
            // The page ended early: its whole entries are kept, but the
            // reading stops here and, unless what came already holds all
            // that was wanted, says so; a short page read from a cut reply
            // is no sign of the log's oldest page.
            if (fetched >= aim || fetched >= kServerLogMaxEntries)
                break;
            // Reached only when the aim was not met; the count is stored before Cut is returned,
            // as that outcome promises the number of whole entries that came.
            if (f.lpLogCount)
                f.lpLogCount->store(fetched);
            progress(PROGRESS_HIDE, 0);
            return ServerLogOutcome::Cut;
        }
        // A page with no whole entry ends the reading as Done.
        if (n == 0)
            break;
        if (f.lpLogCount)
            f.lpLogCount->store(fetched);
        // A page shorter than kServerLogPageEntries is the oldest one.
        if (n < kServerLogPageEntries)
            break;
        progress(PROGRESS_POSITION, fetched);
        if (fetched >= kServerLogMaxEntries || fetched >= aim)
            break;
    }
    // While paging, the count can pass the aim, so the final value is clamped: an aim of 75 with
    // three full pages of 30 stores 90 during the reading, then 75.
    if (f.lpLogCount)
        f.lpLogCount->store(std::min(fetched, aim));
    progress(PROGRESS_HIDE, 0);
    return ServerLogOutcome::Done;
}

DWORD GetServerLogThread(ServerLogFetch* fetch, platform::WindowHandle owner) {
    // The enum value itself goes out as wParam; Cut, for example, posts 8.
    const ServerLogOutcome outcome = ReadServerLog(*fetch);
    if (outcome != ServerLogOutcome::Stopped)
        platform::PostMessage(owner, WM_POSTGETLOGSTATUS, uintptr_t(outcome), 0);
    return 0;
}

CServerLogReader::CServerLogReader() : m_buffer(kServerLogBufferSize, 0) {}

// The thread writes into m_buffer and m_count through m_fetch, so it is ended here before those
// members are destroyed.
CServerLogReader::~CServerLogReader() {
    Cancel();
}

bool CServerLogReader::Start(unsigned maxLogList, platform::WindowHandle owner, ProgressSender progress) {
    // A running reading keeps its fetch, buffer and count; a restart is refused instead of
    // resetting them under it.
    if (IsRunning())
        return false;
    // Drops a finished thread's handle before the state it used is reset.
    m_thread.reset();
    std::fill(m_buffer.begin(), m_buffer.end(), BYTE(0));
    m_count.store(0);
    m_fetch = std::make_unique<ServerLogFetch>();
    // Capped to the number of entries the buffer holds.
    m_fetch->uMaxLogList = std::min<unsigned>(maxLogList, kServerLogMaxEntries);
    m_fetch->lpLogBuffer = m_buffer.data();
    m_fetch->lpLogCount = &m_count;
    m_fetch->progress = std::move(progress);
    ServerLogFetch* fetch = m_fetch.get();
    // The thread gets a raw pointer. m_fetch keeps it alive until the next Start or the
    // destructor, and both of these happen only after the thread has stopped running.
    m_thread = CoreThread::Start("GetServerLogThread", [fetch, owner](platform::Event& stop) {
        // The stop event belongs to the thread, so it is wired into the fetch on that thread
        // before the reading begins.
        fetch->lpStopEvent = &stop;
        return GetServerLogThread(fetch, owner);
    });
    // False when CoreThread::Start gives no thread.
    return m_thread != nullptr;
}

void CServerLogReader::Cancel() {
    if (m_thread) {
        m_thread->End(kStopBoundMs);
        m_thread.reset();
    }
}

bool CServerLogReader::IsRunning() const {
    return m_thread && m_thread->IsRunning();
}
