/*
 * Records scheduled periods to files on a worker thread. While idle, the thread checks the
 * schedule each second. Inside an active entry it opens a file and takes frames handed over by
 * FeedFrame: first a header with the ring's earlier frames, then each newest frame, with a new
 * file when one is full. On close, the record info is rewritten at the start of the file and a
 * frame index is appended. The record info is shared with the feeder under m_infoLock.
 */
#include "core/record/CSchRecord.h"

#include "core/media/ByteOrder.h"
#include "core/record/CPreAlarmBuffer.h"
#include "core/record/QntFormat.h"
#include "platform/MessageBox.h"

#include <chrono>
#include <cstring>

using platform::WAIT_OBJECT_0;

namespace {
// 20000 index entries, each two DWORDs: the frame's file offset and its kind.
constexpr DWORD kIndexEntries = 160000 / 8;

// Seconds of the steady clock, cut to 32 bits; used for the file's start and end times.
DWORD UptimeSeconds() {
    return DWORD(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
} // namespace

CSchRecord::CSchRecord() {
    // 0xFF at 0x10 marks the record info as not yet built; FeedFrame builds it from the first
    // wanted frame.
    m_abyRecordInfo[0x10] = 0xFF;
}
CSchRecord::~CSchRecord() {
    ExitThread();
}

BOOL CSchRecord::AllocateBuffer() {
    if (!m_lpIndexBuffer)
        m_lpIndexBuffer.reset(new DWORD[2 * kIndexEntries]());
    return TRUE;
}

BOOL CSchRecord::FreeBuffer() {
    m_lpIndexBuffer.reset();
    return TRUE;
}

BOOL CSchRecord::CreateResource() {
    m_Handoff.Reset();
    m_hStopEvent.Reset();
    m_hDoneEvent.Reset();
    return TRUE;
}

BOOL CSchRecord::ReleaseResource() {
    m_Handoff.Reset();
    return TRUE;
}

BOOL CSchRecord::CreateThread(BYTE videoFormat, std::shared_ptr<platform::Event> endEvent,
                              std::shared_ptr<platform::Event> timerEvent,
                              const std::atomic<BOOL>* videoRunning, std::string recordFolder) {
    ExitThread();
    m_videoFormat = videoFormat;
    m_endEvent = std::move(endEvent);
    m_timerEvent = std::move(timerEvent);
    m_videoRunning = videoRunning;
    m_folder = std::move(recordFolder);
    m_hThreadStop.Reset();
    m_hThread =
        std::make_unique<platform::WorkerThread>("Sch_Record_Thread", [this] { ThreadBody(&m_hThreadStop); });
    return TRUE;
}

BOOL CSchRecord::ExitThread() {
    if (m_hThread) {
        m_hThreadStop.Set();
        m_hThread->Stop(10);
        m_hThread.reset();
    }
    return TRUE;
}

BOOL CSchRecord::StopRecord() {
    if (m_hFile.IsOpen() && m_hThread && m_hThread->IsRunning()) {
        m_hStopEvent.Set();
        platform::WaitForSingle(&m_hDoneEvent, 500);
    }
    return TRUE;
}

void CSchRecord::FeedFrame(const FrameInfo_Struct& info) {
    const bool wanted = m_fRecording.load();
    if (wanted) {
        std::lock_guard<std::mutex> lock(m_infoLock);
        // Built once per recording, since finish sets the marker back to 0xFF.
        if (m_abyRecordInfo[0x10] == 0xFF) {
            BYTE address[4];
            ParseDottedAddress(m_env && m_env->settings ? m_env->settings().serverName : std::string(),
                               address);
            BuildQn4RecordInfo(m_abyRecordInfo, address, info.stReceived, Qn4FormatWord(m_videoFormat));
        }
    }
    m_Handoff.Handoff(wanted);
}

bool CSchRecord::BeginFile() {
    std::string folder = m_folder;
    m_dwFrameCounter = 0;
    AllocateBuffer();
    return m_hFile.Create(UniqueRecordPath(ScheduleRecordPath(folder)));
}

bool CSchRecord::WriteRecord(WORD slot, bool first) {
    CPreAlarmBuffer* ring = m_env->ring;
    // Stops short of the index size: with 20000 entries at most 19999 records fit, and the write
    // fails after that.
    if (m_dwFrameCounter + 1 >= kIndexEntries)
        return false;
    FrameInfo_Struct info = ring->m_lpFrameInfos[slot];
    info.dwFrameNumber = ++m_dwFrameCounter;
    info.dwFirstMark = first ? 0xFFFF : 0;
    BYTE head[kFrameInfoBytes];
    PutFrameInfo(head, info);
    const DWORD start = m_hFile.End();
    // The first record's offset is stored as 0. Each other record stores the file end before its
    // header, so its entry points at its frame info.
    m_lpIndexBuffer[2 * (m_dwFrameCounter - 1)] = m_dwFrameCounter == 1 ? 0 : start;
    m_lpIndexBuffer[2 * (m_dwFrameCounter - 1) + 1] = ring->m_lpFrameKinds[2 * slot + 1];
    return m_hFile.Append(head, sizeof head) && m_hFile.Append(ring->Slot(slot), info.dwLength);
}

bool CSchRecord::CloseFile() {
    if (!m_hFile.IsOpen())
        return true;
    SetQn4Count(m_abyRecordInfo, m_dwFrameCounter);
    // The start time already in the info at offset 4 is kept; the end time becomes now.
    SetQn4Times(m_abyRecordInfo, GetLE32(m_abyRecordInfo + 4), UptimeSeconds());
    const std::string index = BuildQn4Index(m_lpIndexBuffer.get(), m_dwFrameCounter);
    bool ok = m_hFile.WriteAt(0, m_abyRecordInfo, kQn4HeaderBytes) &&
              m_hFile.Append(reinterpret_cast<const BYTE*>(index.data()), index.size());
    // The file is closed even when a write failed, and the result keeps that failure.
    ok = m_hFile.Close() && ok;
    m_dwFrameCounter = 0;
    return ok;
}

void CSchRecord::ThreadBody(platform::Event* stop) {
    platform::Event* end = m_endEvent ? m_endEvent.get() : stop;
    std::time_t entryEnd = 0;
    int rounds = 0;
    bool headerWritten = false;
    // Closes out a recording: closes the file, reports a failure, marks the record info unbuilt
    // and sets the done event for StopRecord. The loop then goes back to waiting for a schedule
    // entry.
    auto finish = [&](bool failed) {
        m_Handoff.Close();
        if (!CloseFile() || failed) {
            if (m_env && m_env->recordFailed)
                m_env->recordFailed(RecordFailure{RecordFailure::Kind::WriteFailed, false, false,
                                                  m_hFile.Path(), m_hFile.Error()});
        }
        m_fRecording = FALSE;
        {
            std::lock_guard<std::mutex> lock(m_infoLock);
            m_abyRecordInfo[0x10] = 0xFF;
        }
        m_byState = 0;
        m_hDoneEvent.Set();
    };
    for (;;) {
        if (!m_fRecording) {
            const uint32_t w =
                platform::WaitForAny({m_timerEvent ? m_timerEvent.get() : stop, end, stop}, 1000);
            // Index 1 or 2 (session end, thread stop) or a failed wait ends the thread. A timer
            // signal only waits again; just a 1-second timeout leads on to the schedule check.
            if (w == WAIT_OBJECT_0 + 1 || w == WAIT_OBJECT_0 + 2 || w == platform::WAIT_FAILED)
                return;
            if (w != platform::WAIT_TIMEOUT)
                continue;
            const std::time_t now = std::time(nullptr);
            const ScheduleItem_Struct* hit = nullptr;
            // The first used entry whose start and end enclose now is taken.
            for (const ScheduleItem_Struct& e : m_aSchedule)
                if (e.used && e.start <= now && e.end >= now) {
                    hit = &e;
                    break;
                }
            if (!hit || !m_env || !m_env->ring)
                continue;
            entryEnd = hit->end;
            m_byState = 1;
            m_hFile.Close();
            // A file that cannot be created ends the thread, not just this entry.
            if (!BeginFile()) {
                platform::ShowMessageText("Create schedule record file is failed");
                return;
            }
            headerWritten = false;
            rounds = 0;
            m_fRecording = TRUE;
            m_Handoff.Open();
        }
        // No frame is taken while video is not running; an end or stop during that time finishes
        // the recording.
        while (m_videoRunning && !m_videoRunning->load()) {
            if (platform::WaitForAny({end, stop}, 100) != platform::WAIT_TIMEOUT) {
                finish(false);
                return;
            }
        }
        const uint32_t w = platform::WaitForAny({&m_Handoff.m_hFrameSemaphore, &m_hStopEvent, end, stop},
                                                platform::INFINITE_WAIT);
        // Only the frame semaphore or the stop event go on; anything else finishes and ends the
        // thread.
        if (w != WAIT_OBJECT_0 && w != WAIT_OBJECT_0 + 1) {
            finish(false);
            return;
        }
        const bool haveFrame = w == WAIT_OBJECT_0;
        if (!haveFrame)
            m_byState = 3;
        // The entry's end is tested only every 31st round: at rounds 31, 62 and so on.
        if (++rounds % 31 == 0 && std::time(nullptr) > entryEnd)
            m_byState = 3;
        bool ok = true;
        if (haveFrame && m_byState != 3) {
            CPreAlarmBuffer* ring = m_env->ring;
            if (!headerWritten) {
                // Start at the oldest ring frame of a kind a recording may start with.
                int found = -1;
                // Walks from the oldest slot (k 19) to the newest. If no start-kind frame with
                // data is found, only the newest frame is written.
                for (int k = kPreAlarmSlots - 1; k >= 0; --k) {
                    const WORD s = ring->SlotBack(WORD(k));
                    if (ring->m_lpFrameKinds[2 * s + 1] == kFrameKindStart &&
                        ring->m_lpFrameInfos[s].dwLength > 0) {
                        found = k;
                        break;
                    }
                }
                if (found < 0)
                    found = 0;
                m_abyRecordInfo[0x11] = 3;
                const DWORD now = UptimeSeconds();
                SetQn4Times(m_abyRecordInfo, now, now);
                ok = m_hFile.Append(m_abyRecordInfo, kQn4HeaderBytes);
                // Frames go oldest first, and the first is flagged as the file's first.
                for (int k = found; ok && k >= 0; --k)
                    ok = WriteRecord(ring->SlotBack(WORD(k)), k == found);
                headerWritten = true;
                m_byState = 2;
            } else {
                const WORD s = ring->SlotBack(0);
                const DWORD kind = ring->m_lpFrameKinds[2 * s + 1];
                // A full file is changed only at a close-kind or start-kind frame, so each new
                // file begins with one.
                if (m_dwFrameCounter >= kRecordsPerFile &&
                    (kind == kFrameKindClose || kind == kFrameKindStart)) {
                    ok = CloseFile() && BeginFile();
                    if (ok) {
                        const DWORD now = UptimeSeconds();
                        SetQn4Times(m_abyRecordInfo, now, now);
                        ok = m_hFile.Append(m_abyRecordInfo, kQn4HeaderBytes) && WriteRecord(s, true);
                    }
                } else {
                    ok = WriteRecord(s, false);
                }
            }
        }
        // Done pairs with each frame taken, whether or not it was written.
        if (haveFrame)
            m_Handoff.Done();
        // A failed write or state 3 (the stop event, or the entry's end passed) finishes the
        // recording.
        if (!ok || m_byState == 3)
            finish(!ok);
    }
}
