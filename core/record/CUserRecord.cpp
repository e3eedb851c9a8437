#include "core/record/CUserRecord.h"

#include "core/record/CPreAlarmBuffer.h"

using platform::WAIT_OBJECT_0;

namespace {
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
    ExitThread();
    if (m_Writer.IsOpen())
        EndRecording(false); // the program ends while a recording waits for the stream
}

BOOL CUserRecord::CreateThread(BYTE, std::shared_ptr<platform::Event> endEvent) {
    ExitThread();
    StartThread("Jpeg_User_Record_Thread", std::move(endEvent),
                [this](platform::Event* stop) { ThreadBody(stop); });
    return TRUE;
}

BOOL CUserRecord::StartRecord(std::string& folder, int) {
    const std::string path = UserRecordPath(folder);
    m_folder = folder;
    if (!m_Writer.Create(path)) {
        m_fNewFile = FALSE;
        return FALSE;
    }
    m_fNewFile = TRUE;
    m_hStartEvent.Set();
    return TRUE;
}

BOOL CUserRecord::StopRecord() {
    if (!m_Writer.IsOpen())
        return TRUE;
    if (m_Handoff.IsOpen() && m_hThread && m_hThread->IsRunning()) {
        m_hStopEvent.Set();
        platform::WaitForSingle(&m_hDoneEvent, 500);
        return TRUE;
    }
    // The stream is down (the file waits for the next login) or no thread
    // runs: finish the file here, so it closes as every recording does.
    EndRecording(false);
    return TRUE;
}

BOOL CUserRecord::ResumeRecord() {
    if (!m_Writer.IsOpen())
        return FALSE;
    m_byState = 2;
    m_hStartEvent.Set();
    return TRUE;
}

void CUserRecord::FeedFrame() {
    m_Handoff.Handoff(m_fUserRecording.load());
}

bool CUserRecord::WriteNewest() {
    CPreAlarmBuffer* ring = m_env->ring;
    const WORD newest = ring->SlotBack(0);
    if (m_Writer.RecordCount() >= kRecordsPerFile) {
        if (!m_Writer.Finish())
            return false;
        std::string folder = m_folder;
        if (!m_Writer.Create(UniqueRecordPath(UserRecordPath(folder))))
            return false;
        if (!m_Writer.WriteFileHeader(ManualHeader(m_env)))
            return false;
    }
    return m_Writer.WriteFrameRecord(ring->m_lpFrameInfos[newest], ring->Slot(newest));
}

void CUserRecord::EndRecording(bool failed) {
    m_Handoff.Close();
    bool ok = !failed;
    if (ok && !m_Writer.HeaderWritten())
        ok = m_Writer.WriteFileHeader(ManualHeader(m_env)) != 0;
    if (ok)
        ok = m_Writer.Finish();
    if (!ok) {
        const std::string path = m_Writer.Path();
        m_Writer.Fail();
        if (m_env && m_env->traceLine)
            m_env->traceLine("User record write failed");
        if (m_env && m_env->writeFailed)
            m_env->writeFailed(path);
    }
    m_fUserRecording = FALSE;
    m_byState = 0;
    m_hDoneEvent.Set();
}

void CUserRecord::ThreadBody(platform::Event* stop) {
    platform::Event* end = m_endEvent ? m_endEvent.get() : stop;
    for (;;) {
        if (platform::WaitForAny({&m_hStartEvent, end, stop}, platform::INFINITE_WAIT) != WAIT_OBJECT_0)
            return;
        if (!m_Writer.IsOpen() || !m_env || !m_env->ring)
            return;
        m_byState = 2;
        m_fUserRecording = TRUE;
        m_Handoff.Open();
        bool recording = true;
        while (recording) {
            const uint32_t w = platform::WaitForAny({&m_Handoff.m_hFrameSemaphore, &m_hStopEvent, end, stop},
                                                    platform::INFINITE_WAIT);
            if (w != WAIT_OBJECT_0 && w != WAIT_OBJECT_0 + 1) {
                // The session ends: the file stays open for the next session.
                m_Handoff.Close();
                return;
            }
            const bool haveFrame = w == WAIT_OBJECT_0;
            if (!haveFrame)
                m_byState = 3;
            bool ok = true;
            if (m_fNewFile) {
                ok = m_Writer.WriteFileHeader(ManualHeader(m_env)) != 0;
                m_fNewFile = FALSE;
            }
            if (ok && haveFrame && m_byState == 2)
                ok = WriteNewest();
            if (haveFrame)
                m_Handoff.Done();
            if (!ok || m_byState == 3) {
                EndRecording(!ok);
                recording = false;
            }
        }
    }
}
