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
    if (m_hThread) {
        m_hThreadStop.Set();
        m_hThread->Stop(10);
        m_hThread.reset();
    }
    return TRUE;
}

void QntRecorderBase::StartThread(const char* name, std::shared_ptr<platform::Event> endEvent,
                                  std::function<void(platform::Event*)> body) {
    m_endEvent = std::move(endEvent);
    m_hThreadStop.Reset();
    m_hThread = std::make_unique<platform::WorkerThread>(
        name, [this, body = std::move(body)] { body(&m_hThreadStop); });
}
