/*
 * Turns each frame header into three things: the struct's current-frame fields, the receive slot's
 * header copy and a mutex-guarded published copy. It also notes what the receiver should act on.
 * ParseHeader picks the format from fNewHeader, but both formats go through Parse and
 * ParseFrameHeaderBytes. Event fields carry the alarm bits and the current event type from frame
 * to frame, and the step machine reads and writes the same alarm bits.
 */
#include "core/stream/RTPH_Struct.h"

#include <cstring>

RTPH_Struct::RTPH_Struct() = default;

// Every complete header clears the current fields first. A rejected header therefore leaves them
// zeroed, while the published and slot copies keep the last accepted frame.
void RTPH_Struct::ClearFrameBlock() {
    StoreFrameBlock(RTPH_FrameBlock{});
}

// Field-by-field copy, like CurrentBlock: a field added to RTPH_FrameBlock must be added to both.
void RTPH_Struct::StoreFrameBlock(const RTPH_FrameBlock& b) {
    dwFrameLength = b.dwFrameLength;
    bChannel = b.bChannel;
    bResolution = b.bResolution;
    bExtraByte = b.bExtraByte;
    wEventStepInput = b.wEventStepInput;
    std::memcpy(szHeaderText, b.szHeaderText, sizeof szHeaderText);
    dwHeaderFlags = b.dwHeaderFlags;
    dwHeaderLength = b.dwHeaderLength;
    dwTimeStamp = b.dwTimeStamp;
    wAlarmDetect = b.wAlarmDetect;
    wMotionDetect = b.wMotionDetect;
    wVideoLoss = b.wVideoLoss;
    bCurrentChannel = b.bCurrentChannel;
    fVideoLossFrame = b.fVideoLossFrame;
    stFrameTime = b.stFrameTime;
}

RTPH_FrameBlock RTPH_Struct::CurrentBlock() const {
    RTPH_FrameBlock b{};
    b.dwFrameLength = dwFrameLength;
    b.bChannel = bChannel;
    b.bResolution = bResolution;
    b.bExtraByte = bExtraByte;
    b.wEventStepInput = wEventStepInput;
    std::memcpy(b.szHeaderText, szHeaderText, sizeof szHeaderText);
    b.dwHeaderFlags = dwHeaderFlags;
    b.dwHeaderLength = dwHeaderLength;
    b.dwTimeStamp = dwTimeStamp;
    b.wAlarmDetect = wAlarmDetect;
    b.wMotionDetect = wMotionDetect;
    b.wVideoLoss = wVideoLoss;
    b.bCurrentChannel = bCurrentChannel;
    b.fVideoLossFrame = fVideoLossFrame;
    b.stFrameTime = stFrameTime;
    return b;
}

RTPH_FrameBlock RTPH_Struct::PublishedFrame() const {
    std::lock_guard<std::mutex> lock(m_publishLock);
    return m_published;
}

// Always returns TRUE; acceptance shows only in notes and headerLength.
BOOL RTPH_Struct::ParseHeader(std::span<const BYTE> data, int* headerLength, RTPH_FrameBlock* slotHeaderCopy,
                              const HeaderParseInputs& in, HeaderNotes* notes) {
    if (fNewHeader.load())
        ParseNewHeader(data, headerLength, slotHeaderCopy, in, notes);
    else
        ParseOldHeader(data, headerLength, slotHeaderCopy, in, notes);
    return TRUE;
}

BOOL RTPH_Struct::ParseNewHeader(std::span<const BYTE> data, int* headerLength,
                                 RTPH_FrameBlock* slotHeaderCopy, const HeaderParseInputs& in,
                                 HeaderNotes* notes) {
    return Parse(true, data, headerLength, slotHeaderCopy, in, notes);
}

BOOL RTPH_Struct::ParseOldHeader(std::span<const BYTE> data, int* headerLength,
                                 RTPH_FrameBlock* slotHeaderCopy, const HeaderParseInputs& in,
                                 HeaderNotes* notes) {
    Parse(false, data, headerLength, slotHeaderCopy, in, notes);
    return TRUE;
}

BOOL RTPH_Struct::Parse(bool newFormat, std::span<const BYTE> data, int* headerLength,
                        RTPH_FrameBlock* slotHeaderCopy, const HeaderParseInputs& in, HeaderNotes* notes) {
    // Notes start empty for every header; a local stands in when the caller passes none.
    HeaderNotes local;
    HeaderNotes& n = notes ? *notes : local;
    n = HeaderNotes{};
    const ParsedFrameHeader p = ParseFrameHeaderBytes(data, newFormat, in.isK40T);
    // Asks for more bytes than it holds: the known full length when that exceeds the bytes held,
    // else one byte more. With 10 bytes held, a length of 24 gives 24 and a length of 0 gives 11.
    if (p.status == HeaderParseStatus::Incomplete) {
        // The rest of the header is still on its way: the caller keeps the bytes.
        if (headerLength)
            *headerLength = int(p.length > data.size() ? p.length : data.size() + 1);
        return FALSE;
    }
    ClearFrameBlock();
    if (p.status == HeaderParseStatus::Rejected)
        return FALSE;

    // Event fields, in the order the format carries them.
    for (const ParsedEventField& f : p.events) {
        if (f.present) {
            if (!in.alarmSoundOn && in.alarmTriggerRecord)
                n.soundStart = true;
            m_wAlarmData = f.bits;
            dwEventType = f.kind;
            if (f.bits != 0 && in.alarmTriggerRecord)
                n.activeRecording = true;
            if (f.kind == kEventMotion)
                n.motionFieldSeen = true;
        } else if (dwEventType == f.kind) {
            dwEventType = 0;
            n.eventEnd = true;
        }
    }
    n.hasRetrState = p.hasRetrState;
    n.retrState = p.retrState;
    n.networkBackupNotice = p.networkBackupNotice;
    n.hasCameraState = p.hasCameraState;
    n.cameraState = p.cameraState;
    n.hasDateTime = p.hasDateTime;

    n.accepted = true;
    // The current fields, the slot copy and the published copy all get the same block, and only
    // after acceptance.
    StoreFrameBlock(p.block);
    if (headerLength)
        *headerLength = int(p.length);
    if (slotHeaderCopy)
        *slotHeaderCopy = p.block;
    {
        std::lock_guard<std::mutex> lock(m_publishLock);
        m_published = p.block;
    }
    return TRUE;
}

// Reads and zeroes the alarm bits in one atomic step.
BOOL RTPH_Struct::TestAndClearAlarm() {
    WORD old = m_wAlarmData.exchange(0);
    return old != 0 ? TRUE : FALSE;
}

// Returns the first i whose next byte has top bits 10 and that has 00 00 C0/D0/E0 01 starting
// within 50 bytes of it, with at least one byte after. The bytes 12 80 00 00 E0 01 07 give 0.
BOOL RTPH_Struct::FindStreamStart(std::span<const BYTE> data, DWORD* position) const {
    const size_t length = data.size();
    for (size_t i = 0; i + 1 < length; ++i) {
        if ((data[i + 1] & 0xC0) != 0x80)
            continue;
        for (size_t j = i; j + 4 < length && j < i + 50; ++j) {
            const BYTE x = data[j + 2];
            if (data[j] == 0 && data[j + 1] == 0 && (x == 0xC0 || x == 0xD0 || x == 0xE0) &&
                data[j + 3] == 1) {
                if (position)
                    *position = DWORD(i);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// With stepping on: from state 0, bit 0 moves to 1, else bit 1 moves to 2, and the result is TRUE
// even if neither is set. From 1, bit 1 without bit 0 moves to 2. From 2, bit 0 moves to 1. Input
// 3 in state 1 stays at 1 and gives FALSE. With stepping off, only state 15 resets to 0.
BOOL RTPH_Struct::StepEventState() {
    WORD state = m_wAlarmData.load();
    const bool bit0 = (wEventStepInput & 1) != 0;
    const bool bit1 = (wEventStepInput & 2) != 0;
    if (dwEventStepEnable != 0) {
        switch (state) {
        case 0:
            if (bit0)
                m_wAlarmData = 1;
            else if (bit1)
                m_wAlarmData = 2;
            return TRUE;
        case 1:
            if (bit0)
                return FALSE;
            if (bit1) {
                m_wAlarmData = 2;
                return TRUE;
            }
            return FALSE;
        case 2:
            if (bit0) {
                m_wAlarmData = 1;
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    }
    if (state == 15) {
        m_wAlarmData = 0;
        return TRUE;
    }
    return FALSE;
}
