/*
 * Records an alarm to a .qnt file on a worker thread. StartRecord names and creates the file,
 * marks it in the alarm index and sets the start event. The feeder then calls FeedFrame for each
 * frame; it stamps the alarm time once per file and hands the frame to the thread. The thread
 * writes the header and the ring's earlier frames first, then each newest frame, and starts a new
 * file when one is full. StopRecord, Terminate or the session's end closes the file, which is then
 * removed if empty or else listed in the alarm index.
 */
#include "core/record/CAlarmRecord.h"

#include "core/record/CPreAlarmBuffer.h"
#include "core/record/SystemConfig.h"

#include <algorithm>

using platform::WAIT_OBJECT_0;

CAlarmRecord::CAlarmRecord() = default;

CAlarmRecord::~CAlarmRecord() {
    ExitThread();
}

BOOL CAlarmRecord::CreateThread(BYTE /*videoFormat*/, std::shared_ptr<platform::Event> endEvent) {
    ExitThread();
    m_fRecording = FALSE;
    m_fFileOpen = FALSE;
    m_wRingCount = 0;
    m_fDisabled = FALSE;
    // 0xFF means no frame has reached the current file yet. FeedFrame uses it to stamp the alarm
    // time only once.
    m_byFreshFileMarker = 0xFF;
    m_fNotListedTold = false;
    if (m_env && m_env->clearAlarmIndication)
        m_env->clearAlarmIndication();
    StartThread("Alarm_Record_Thread", std::move(endEvent),
                [this](platform::Event* stop) { ThreadBody(stop); });
    return TRUE;
}

QntHeaderInfo CAlarmRecord::HeaderInfo() const {
    QntHeaderInfo info;
    info.created = GetLocalSystemTime(true);
    info.kind = 1;
    if (m_env && m_env->settings) {
        const RecordSettings s = m_env->settings();
        ParseDottedAddress(s.serverName, info.deviceAddress);
        info.userName = s.userName;
    }
    return info;
}

BOOL CAlarmRecord::StartRecord(std::string& folder, int) {
    // Refused after Terminate or without a running thread, since only the thread writes the file.
    if (m_fDisabled || !ThreadRunning())
        return FALSE;
    const std::string tag = m_env && m_env->sessionTag ? m_env->sessionTag() : std::string();
    const std::string path = UniqueRecordPath(AlarmRecordPath(folder, tag));
    m_folder = folder;
    m_strPath = path;
    m_fNextFile = false;
    // A failed create is not reported here; the thread finds the writer closed and reports it.
    m_Writer.Create(path);
    if (m_env && m_env->alarmIndex)
        m_env->alarmIndex->AlarmDB_SetRecordFileName(path);
    m_byFreshFileMarker = 0xFF;
    m_fFileOpen = TRUE;
    m_hStartEvent.Set();
    return TRUE;
}

BOOL CAlarmRecord::StopRecord() {
    // Waits at most 500 ms for the thread's done event; TRUE is returned either way.
    if (m_fFileOpen && ThreadRunning()) {
        m_hStopEvent.Set();
        platform::WaitForSingle(&m_hDoneEvent, 500);
    }
    return TRUE;
}

BOOL CAlarmRecord::Terminate() {
    // Set before stopping so the thread leaves its loop instead of waiting for another start.
    m_fDisabled = TRUE;
    StopRecord();
    if (m_env && m_env->clearAlarmIndication)
        m_env->clearAlarmIndication();
    return TRUE;
}

void CAlarmRecord::FeedFrame(const SYSTEMTIME& received) {
    const bool wanted = m_fRecording.load();
    // Only the first frame of a file stamps the alarm time; files started by rotation get theirs
    // in WriteNewest.
    if (wanted && m_byFreshFileMarker.load() == 0xFF) {
        if (m_env && m_env->alarmIndex)
            m_env->alarmIndex->AlarmDB_SetAlarmTime(received);
        m_byFreshFileMarker = 0;
    }
    m_Handoff.Handoff(wanted);
}

bool CAlarmRecord::WriteSlot(WORD slot) {
    CPreAlarmBuffer* ring = m_env->ring;
    return m_Writer.WriteFrameRecord(ring->m_lpFrameInfos[slot], ring->Slot(slot));
}

bool CAlarmRecord::WriteBackup() {
    if (!m_Writer.WriteFileHeader(HeaderInfo()))
        return false;
    // Only frames fed since this session's recorder started: never an earlier
    // session's frames still lying in the ring.
    const WORD count = std::min<WORD>(m_wRingCount.load(), kPreAlarmSlots);
    // Example: after 7 frames fed, the count is 7, and slots 6 back down to 0 are written, oldest
    // first. After 50 frames it is capped at 20, the whole ring.
    for (int k = int(count) - 1; k >= 0; --k)
        if (!WriteSlot(m_env->ring->SlotBack(WORD(k))))
            return false;
    return true;
}

bool CAlarmRecord::BeginFile(const std::string& path) {
    if (!m_Writer.Create(path))
        return false;
    return m_Writer.WriteFileHeader(HeaderInfo()) != 0;
}

bool CAlarmRecord::WriteNewest() {
    const WORD newest = m_env->ring->SlotBack(0);
    if (m_Writer.RecordCount() >= kRecordsPerFile) {
        // A full file is closed and listed; the recording goes on in a new
        // file with an index item of its own.
        const std::string closed = m_Writer.Path();
        if (!m_Writer.Finish())
            return false;
        SystemConfig* index = m_env->alarmIndex;
        ListRecording(closed, kRecordsPerFile);
        std::string folder = m_folder;
        const std::string tag = m_env->sessionTag ? m_env->sessionTag() : std::string();
        const std::string path = UniqueRecordPath(AlarmRecordPath(folder, tag));
        if (index) {
            index->AlarmDB_SetRecordFileName(path);
            // The new index item takes the time of the frame that opens the new file.
            index->AlarmDB_SetAlarmTime(m_env->ring->m_lpFrameInfos[newest].stReceived);
        }
        m_fNextFile = true;
        if (!BeginFile(path))
            return false;
    }
    return WriteSlot(newest);
}

bool CAlarmRecord::CloseRecording(bool failed) {
    m_Handoff.Close();
    m_fRecording = FALSE;
    const std::string path = m_Writer.Path();
    // A file that got records but no header gets its header now; if that write fails, the close
    // counts as failed.
    if (!failed && m_Writer.RecordCount() > 0 && !m_Writer.HeaderWritten())
        failed = m_Writer.WriteFileHeader(HeaderInfo()) == 0;
    const bool closedWell = failed ? false : m_Writer.Finish();
    // The failure is reported, yet any records already written are still listed below.
    if (failed || !closedWell)
        ReportFailure(SettleFailedFile(true));
    if (m_Writer.RecordCount() == 0) {
        // No frame was written (the alarm ended before its first one, or the
        // disk took none): no recording, so no file that the alarm list would
        // never show.
        m_Writer.RemoveMadeFile();
    } else {
        ListRecording(path, m_Writer.RecordCount());
    }
    m_byFreshFileMarker = 0xFF;
    return !(failed || !closedWell);
}

void CAlarmRecord::ListRecording(const std::string& path, DWORD records) {
    if (!m_env || !m_env->alarmIndex)
        return;
    const std::string server = m_env->settings ? m_env->settings().serverName : std::string();
    const AlarmAddResult r = m_env->alarmIndex->AlarmDB_AddItemChecked(records, server);
    const std::string index = SystemConfig::AlarmDataPath();
    // A damaged index may be set aside; the operator is told where it went whether or not the item
    // was added.
    if (!r.setAsidePath.empty()) {
        if (m_env->traceLine)
            m_env->traceLine("Alarm index damaged, kept aside");
        if (m_env->alarmIndexSetAside)
            m_env->alarmIndexSetAside(index, r.setAsidePath);
    }
    if (r.added) {
        m_fNotListedTold = false;
        return;
    }
    if (m_env->traceLine)
        m_env->traceLine("Alarm recording not listed in the alarm index");
    // Each unlisted recording is traced, but only the first in a row is shown to the operator.
    if (m_fNotListedTold)
        return;
    m_fNotListedTold = true;
    if (m_env->alarmNotListed)
        m_env->alarmNotListed(path, index, r.noRecordFile);
}

void CAlarmRecord::ReportFailure(const RecordFailure& failure) {
    if (m_env && m_env->traceLine)
        m_env->traceLine("Alarm record write failed");
    if (m_env && m_env->recordFailed)
        m_env->recordFailed(failure);
}

void CAlarmRecord::ThreadBody(platform::Event* stop) {
    for (;;) {
        // Only the start event (index 0) goes on; the session's end, the thread's stop or a failed
        // wait ends the thread. Without a session end event, stop is waited on twice.
        if (platform::WaitForAny({&m_hStartEvent, m_endEvent ? m_endEvent.get() : stop, stop},
                                 platform::INFINITE_WAIT) != WAIT_OBJECT_0)
            return;
        if (!m_env || !m_env->ring)
            return;
        bool stopping = false;
        bool ok = m_Writer.IsOpen();
        if (!ok) {
            ReportFailure(SettleFailedFile(true)); // the file could not be created
        } else {
            m_fRecording = TRUE;
            m_Handoff.Open();
            bool backup = true;
            bool failed = false;
            while (!stopping && !failed) {
                bool haveFrame = false;
                // A pending stop is checked alone first, so it ends the recording before another
                // queued frame is written.
                if (platform::WaitForSingle(&m_hStopEvent, 0) == WAIT_OBJECT_0) {
                    stopping = true;
                } else {
                    const uint32_t w = platform::WaitForAny({&m_Handoff.m_hFrameSemaphore, &m_hStopEvent,
                                                             m_endEvent ? m_endEvent.get() : stop, stop},
                                                            platform::INFINITE_WAIT);
                    if (w == WAIT_OBJECT_0)
                        haveFrame = true;
                    else
                        stopping = true;
                }
                if (haveFrame) {
                    // The first frame writes the header and the ring's backlog; each later frame
                    // writes just the newest slot.
                    failed = !(backup ? WriteBackup() : WriteNewest());
                    backup = false;
                    // Done is called once for each frame taken from the semaphore, even after a
                    // failed write.
                    m_Handoff.Done();
                }
            }
            ok = CloseRecording(failed);
        }
        if (!ok && !stopping) {
            // A failed recording is reported once; the rest of this alarm goes
            // unrecorded (the frame-header parser sees the file still open),
            // and the next alarm tries again: a disk that frees up, a folder
            // that comes back.
            platform::WaitForAny({&m_hStopEvent, m_endEvent ? m_endEvent.get() : stop, stop},
                                 platform::INFINITE_WAIT);
        }
        m_fFileOpen = FALSE;
        // Done is signalled only after m_fFileOpen is cleared, so StopRecord's wait ends with the
        // file marked closed.
        m_hDoneEvent.Set();
        // Otherwise the loop waits for the next StartRecord.
        if (m_fDisabled || stop->IsSet() || (m_endEvent && m_endEvent->IsSet()))
            return;
    }
}
