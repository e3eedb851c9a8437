/*
 * Runs the manual recording on its own thread. StartRecord creates the file under m_fileLock and
 * sets the start event. The thread then takes the file up, opens the hand-off and, for each frame
 * the feeder hands over, writes the newest ring slot, moving to a new file every kRecordsPerFile
 * records. StopRecord either asks the thread through the stop event, or ends the file itself when
 * the thread does not hold it. When the session ends, the thread lets go of the file but leaves it
 * open for ResumeRecord, unless a stop was asked. Failures are collected under the lock and
 * reported after it is given back.
 */
#include "core/record/CUserRecord.h"

#include "core/record/CPreAlarmBuffer.h"

using platform::WAIT_OBJECT_0;

namespace {
// Kind 0 with the creation time now; the device address and user name come from the settings only
// when the environment supplies them, otherwise they stay zero and empty.
QntHeaderInfo ManualHeader(RecorderEnvironment* env) {
    QntHeaderInfo info;
    info.created = GetLocalSystemTime(true);
    info.kind = 0;
    if (env && env->settings) {
        const RecordSettings s = env->settings();
        ParseDottedAddress(s.serverName, info.deviceAddress);
        info.userName = s.userName;
    }
    return info;
}
} // namespace

CUserRecord::CUserRecord() = default;
CUserRecord::~CUserRecord() {
    // The thread is stopped first, so that it no longer touches the writer while the open file is
    // finished here.
    ExitThread();
    std::optional<RecordFailure> failed;
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        if (m_Writer.IsOpen())
            failed = EndRecording(false); // the program ends while a recording waits for the stream
    }
    // Called outside the lock so that the environment's callbacks never run with m_fileLock held.
    ReportFailure(failed);
}

BOOL CUserRecord::CreateThread(BYTE, std::shared_ptr<platform::Event> endEvent) {
    // Any earlier thread is stopped before StartThread replaces m_hThread, so at most one body
    // runs against these events.
    ExitThread();
    StartThread("Jpeg_User_Record_Thread", std::move(endEvent),
                [this](platform::Event* stop) { ThreadBody(stop); });
    return TRUE;
}

BOOL CUserRecord::StartRecord(std::string& folder, int) {
    const std::string path = UserRecordPath(folder);
    std::lock_guard<std::mutex> lock(m_fileLock);
    m_folder = folder;
    // A failure report for this file then says it begins the recording rather than following a
    // full one.
    m_fNextFile = false;
    // On a failed Create the start event stays unset, so the thread never wakes for it.
    if (!m_Writer.Create(path)) {
        m_fNewFile = FALSE;
        return FALSE;
    }
    // Tells the thread to write the file header on its first wake.
    m_fNewFile = TRUE;
    m_hStartEvent.Set();
    return TRUE;
}

BOOL CUserRecord::StopRecord() {
    std::optional<RecordFailure> failed;
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        if (!m_Writer.IsOpen())
            return TRUE;
        if (m_threadHasFile) {
            // The thread finishes the file: at this request, or when the
            // session ends first.
            m_stopAsked = true;
            // Reset before the stop is set, so a done signal left over from an earlier recording
            // cannot end the wait below early.
            m_hDoneEvent.Reset();
            m_hStopEvent.Set();
        } else {
            // The stream is down (the file waits for the next login), or a
            // resume has not been taken up yet: finish the file here, so it
            // closes as every recording does. The thread then finds it closed.
            failed = EndRecording(false);
        }
    }
    if (failed)
        ReportFailure(failed);
    else
        platform::WaitForSingle(&m_hDoneEvent, 500);
    return TRUE;
}

BOOL CUserRecord::ResumeRecord() {
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (!m_Writer.IsOpen())
        return FALSE;
    // State 2 lets the thread write frames again once the start event wakes it.
    m_byState = 2;
    m_hStartEvent.Set();
    return TRUE;
}

bool CUserRecord::FileOpen() const {
    std::lock_guard<std::mutex> lock(m_fileLock);
    return m_Writer.IsOpen();
}

void CUserRecord::FeedFrame() {
    // Passes on the hand-off the feeder acquired, together with whether the thread is taking
    // frames.
    m_Handoff.Handoff(m_fUserRecording.load());
}

// Runs on the recorder thread with m_fileLock held. When the file holds kRecordsPerFile records,
// it is finished and a new file with a unique name is started, so the 6001st frame becomes record
// 1 of the second file.
bool CUserRecord::WriteNewest() {
    CPreAlarmBuffer* ring = m_env->ring;
    const WORD newest = ring->SlotBack(0);
    if (m_Writer.RecordCount() >= kRecordsPerFile) {
        if (!m_Writer.Finish())
            return false;
        std::string folder = m_folder;
        // Set before Create, so a failure in the new file is reported as one that follows a full
        // file.
        m_fNextFile = true;
        if (!m_Writer.Create(UniqueRecordPath(UserRecordPath(folder))))
            return false;
        if (!m_Writer.WriteFileHeader(ManualHeader(m_env)))
            return false;
    }
    return m_Writer.WriteFrameRecord(ring->m_lpFrameInfos[newest], ring->Slot(newest));
}

// The hand-off is closed first so that the feeder stops passing frames to this file.
std::optional<RecordFailure> CUserRecord::EndRecording(bool failed) {
    m_Handoff.Close();
    bool ok = !failed;
    if (ok && !m_Writer.HeaderWritten())
        ok = m_Writer.WriteFileHeader(ManualHeader(m_env)) != 0;
    if (ok)
        ok = m_Writer.Finish();
    std::optional<RecordFailure> failure;
    if (!ok)
        failure = SettleFailedFile(false);
    m_threadHasFile = false;
    m_stopAsked = false;
    m_fUserRecording = FALSE;
    m_byState = 0;
    // Wakes a StopRecord that is waiting on the thread's finish.
    m_hDoneEvent.Set();
    return failure;
}

void CUserRecord::ReportFailure(const std::optional<RecordFailure>& failure) {
    if (!failure)
        return;
    if (m_env && m_env->traceLine)
        m_env->traceLine("User record write failed");
    if (m_env && m_env->manualRecordingEnded)
        m_env->manualRecordingEnded();
    if (m_env && m_env->recordFailed)
        m_env->recordFailed(*failure);
}

void CUserRecord::ThreadBody(platform::Event* stop) {
    // Without a session end event, the thread's own stop event stands in, so both wait slots watch
    // it.
    platform::Event* end = m_endEvent ? m_endEvent.get() : stop;
    for (;;) {
        // Only the start event (index 0) starts a recording; the end or the stop event ends the
        // thread.
        if (platform::WaitForAny({&m_hStartEvent, end, stop}, platform::INFINITE_WAIT) != WAIT_OBJECT_0)
            return;
        if (!m_env || !m_env->ring)
            return;
        {
            std::lock_guard<std::mutex> lock(m_fileLock);
            if (!m_Writer.IsOpen())
                continue; // stopped before this thread took the file up
            m_threadHasFile = true;
            m_stopAsked = false;
            // Clears a stop request that arrived while a previous session was ending, so it cannot
            // end this recording at once.
            m_hStopEvent.Reset(); // left from a stop that met an earlier session's end
            m_byState = 2;
            m_fUserRecording = TRUE;
            m_Handoff.Open();
        }
        bool recording = true;
        while (recording) {
            // Wait indexes: 0 a frame, 1 a stop request, 2 the session end, 3 the thread stop.
            const uint32_t w = platform::WaitForAny({&m_Handoff.m_hFrameSemaphore, &m_hStopEvent, end, stop},
                                                    platform::INFINITE_WAIT);
            const bool sessionEnds = w != WAIT_OBJECT_0 && w != WAIT_OBJECT_0 + 1;
            std::optional<RecordFailure> failed;
            {
                std::lock_guard<std::mutex> lock(m_fileLock);
                if (sessionEnds) {
                    m_Handoff.Close();
                    m_threadHasFile = false;
                    // The session ends: the file stays open for the next
                    // session, unless a stop came at the same moment.
                    if (m_stopAsked)
                        failed = EndRecording(false);
                    recording = false;
                } else {
                    const bool haveFrame = w == WAIT_OBJECT_0;
                    if (!haveFrame)
                        m_byState = 3;
                    bool ok = true;
                    if (m_fNewFile) {
                        ok = m_Writer.WriteFileHeader(ManualHeader(m_env)) != 0;
                        m_fNewFile = FALSE;
                    }
                    // A frame is written only while state 2 holds, so no frame is added after a
                    // stop.
                    if (ok && haveFrame && m_byState == 2)
                        ok = WriteNewest();
                    // The feeder's slot is released even when the write failed.
                    if (haveFrame)
                        m_Handoff.Done();
                    if (!ok || m_byState == 3) {
                        failed = EndRecording(!ok);
                        recording = false;
                    }
                }
            }
            ReportFailure(failed);
            // The body returns instead of waiting for the next start, so a file left open is taken
            // up again only by a thread started anew.
            if (sessionEnds)
                return;
        }
    }
}
