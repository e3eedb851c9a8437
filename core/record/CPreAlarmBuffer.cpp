/*
 * Allocates each ring array only when missing, without throwing. FALSE means an allocation failed;
 * a later call retries just the missing ones.
 */
#include "core/record/CPreAlarmBuffer.h"

#include <new>

BOOL CPreAlarmBuffer::Allocate() {
    if (!m_lpFrames)
        m_lpFrames.reset(new (std::nothrow) BYTE[size_t(kPreAlarmSlots) * kPreAlarmSlotBytes]);
    if (!m_lpFrameInfos)
        m_lpFrameInfos.reset(new (std::nothrow) FrameInfo_Struct[kPreAlarmSlots]());
    if (!m_lpFrameKinds)
        m_lpFrameKinds.reset(new (std::nothrow) DWORD[2 * kPreAlarmSlots]());
    return m_lpFrames && m_lpFrameInfos && m_lpFrameKinds ? TRUE : FALSE;
}

BOOL CPreAlarmBuffer::Free() {
    m_lpFrames.reset();
    m_lpFrameInfos.reset();
    m_lpFrameKinds.reset();
    return TRUE;
}
