/*
 * Copies each received frame into the pre-alarm ring's write slot and then wakes the recorders.
 * The alarm, user and schedule hand-offs are acquired first, in that fixed order; each wait ends
 * if endEvent is set. When an acquire fails or the frame is larger than a slot, the hand-offs
 * already taken are given back with Handoff(false). Otherwise the slot's frame info is filled, the
 * write slot advances, and each recorder's FeedFrame is called.
 */
#include "core/record/FeedRecordFrame.h"

#include "core/record/CAlarmRecord.h"
#include "core/record/CPreAlarmBuffer.h"
#include "core/record/CSchRecord.h"
#include "core/record/CUserRecord.h"

#include <cstring>

BOOL FeedRecordFrameTo(const RecordFeedTargets& t, const BYTE* jpeg, DWORD length, DWORD timeStamp,
                       BOOL videoLoss, const RecordFrameFacts& facts) {
    if (!t.ring || !t.ring->m_lpFrames || !t.alarm || !t.user || !t.schedule)
        return FALSE;
    FrameHandoff* order[3] = {&t.alarm->m_Handoff, &t.user->m_Handoff, &t.schedule->m_Handoff};
    int taken = 0;
    for (; taken < 3; ++taken)
        if (!order[taken]->Acquire(t.endEvent))
            break;
    if (taken < 3 || length > kPreAlarmSlotBytes) {
        for (int i = 0; i < taken; ++i)
            order[i]->Handoff(false);
        return FALSE;
    }

    CPreAlarmBuffer& ring = *t.ring;
    const WORD w = ring.m_wWriteSlot.load();
    FrameInfo_Struct& info = ring.m_lpFrameInfos[w];
    // Cleared first, so no field of the frame that last used this slot survives.
    info = FrameInfo_Struct{};
    std::memcpy(ring.Slot(w), jpeg, length);
    info.dwLength = length;
    info.dwInfoMagic = kFrameInfoMagic;
    info.wWidth = facts.width;
    info.wHeight = facts.height;
    info.dwTimeStamp = timeStamp;
    info.bySelectedChannel = facts.selectedChannel;
    info.dwVideoLoss = videoLoss ? 1 : 0;
    info.stReceived = GetLocalSystemTime();
    // Every JPEG is a whole picture: a schedule recording may start or close at it.
    ring.m_lpFrameKinds[2 * w] = 0;
    ring.m_lpFrameKinds[2 * w + 1] = kFrameKindStart;

    // The alarm ring count stops at 21.
    if (t.alarm->m_wRingCount.load() < 21)
        ++t.alarm->m_wRingCount;
    // Wraps around, so the last slot is followed by slot 0.
    ring.m_wWriteSlot = WORD((w + 1) % kPreAlarmSlots);

    t.alarm->FeedFrame(info.stReceived);
    t.user->FeedFrame();
    t.schedule->FeedFrame(info);
    return TRUE;
}
