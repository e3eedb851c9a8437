// The pre-alarm ring: the last 20 frames fed to the recorders, so that an
// alarm recording starts with the seconds before the alarm.
#pragma once

#include "core/stream/FrameInfo_Struct.h"

#include <atomic>
#include <memory>

constexpr WORD kPreAlarmSlots = 20;
constexpr DWORD kPreAlarmSlotBytes = 102400;

class CPreAlarmBuffer {
  public:
    CPreAlarmBuffer() = default;

    BOOL Allocate();
    BOOL Free();

    BYTE* Slot(WORD i) { return m_lpFrames.get() + size_t(i) * kPreAlarmSlotBytes; }
    // The slot k frames before the newest (0 = newest).
    WORD SlotBack(WORD k) const { return WORD((m_wWriteSlot + 2 * kPreAlarmSlots - 1 - k) % kPreAlarmSlots); }

    std::unique_ptr<BYTE[]> m_lpFrames;
    std::atomic<WORD> m_wWriteSlot{0};
    std::unique_ptr<FrameInfo_Struct[]> m_lpFrameInfos;
    std::unique_ptr<DWORD[]> m_lpFrameKinds; // two words per slot; the second is the frame kind
};
