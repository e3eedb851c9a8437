/*
 * Holds what the manual and alarm recorders share. It resets the hand-off and the events, starts
 * and stops the recorder thread under m_threadLock, and turns a failed writer file into a
 * RecordFailure report.
 */
#include "core/record/QntRecorderBase.h"

BOOL QntRecorderBase::CreateResource() {
    m_Handoff.Reset();
    m_hStartEvent.Reset();
    m_hStopEvent.Reset();
    m_hDoneEvent.Reset();
    return TRUE;
}

BOOL QntRecorderBase::ReleaseResource() {
    m_Handoff.Reset();
    return TRUE;
}

BOOL QntRecorderBase::ExitThread() {
    std::unique_ptr<platform::WorkerThread> thread;
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        // The thread is taken out under the lock but stopped outside it, so ThreadRunning callers
        // are not held up by the stop.
        thread = std::move(m_hThread);
    }
    if (thread) {
        m_hThreadStop.Set();
        thread->Stop(10);
    }
    return TRUE;
}

bool QntRecorderBase::ThreadRunning() const {
    std::lock_guard<std::mutex> lock(m_threadLock);
    return m_hThread && m_hThread->IsRunning();
}

void QntRecorderBase::StartThread(const char* name, std::shared_ptr<platform::Event> endEvent,
                                  std::function<void(platform::Event*)> body) {
    m_endEvent = std::move(endEvent);
    // Cleared before the new body starts, so a stop set by an earlier ExitThread cannot end it at
    // once.
    m_hThreadStop.Reset();
    auto thread = std::make_unique<platform::WorkerThread>(
        name, [this, body = std::move(body)] { body(&m_hThreadStop); });
    std::lock_guard<std::mutex> lock(m_threadLock);
    m_hThread = std::move(thread);
}

RecordFailure QntRecorderBase::SettleFailedFile(bool alarm) {
    RecordFailure f;
    f.alarm = alarm;
    f.nextFile = m_fNextFile;
    f.path = m_Writer.Path();
    f.error = m_Writer.Error(); // the first failure's, before Fail's own calls
    // When the last Create did not open the file, the report is NotCreated and the writer is left
    // alone.
    if (!m_Writer.Opened()) {
        f.kind = RecordFailure::Kind::NotCreated;
        return f;
    }
    m_Writer.Fail();
    // Records were kept, so the cut-back file stays; with none, the file this recording made is
    // removed.
    if (m_Writer.RecordCount() > 0) {
        f.kind = RecordFailure::Kind::WriteFailed;
        return f;
    }
    f.kind = RecordFailure::Kind::NoFrame;
    m_Writer.RemoveMadeFile();
    return f;
}
