// The decoded frame header of the live stream. The stream receiver is its one
// writer; other threads read the kept alarm bits (atomic) or the copy of the
// last frame published under a lock.
#pragma once

#include "core/stream/FrameHeaderParser.h"
#include "core/stream/RTPH_FrameBlock.h"

#include <atomic>
#include <mutex>
#include <span>

// What the session tells the parser about itself for one header.
struct HeaderParseInputs {
    bool isK40T = false;
    bool alarmSoundOn = false;       // f_AlarmSoundOn
    bool alarmTriggerRecord = false; // "Alarm Trigger Record"
};

// What one parsed header asks the receiver to do.
struct HeaderNotes {
    bool accepted = false; // a header that is incomplete or rejected changes no event state
    bool soundStart = false;
    bool eventEnd = false;
    bool activeRecording = false;
    bool motionFieldSeen = false; // automatic channel switch candidate
    bool hasRetrState = false;
    BYTE retrState = 0;
    bool networkBackupNotice = false;
    bool hasCameraState = false;
    BYTE cameraState = 0;
    bool hasDateTime = false;
};

struct RTPH_Struct {
    RTPH_Struct();
    ~RTPH_Struct() = default;

    std::atomic<WORD> m_wAlarmData{0};
    DWORD dwEventStepEnable = 0;
    // Per-frame block.
    DWORD dwFrameLength = 0;
    BYTE bChannel = 0;
    BYTE bResolution = 0;
    BYTE bExtraByte = 0;
    WORD wEventStepInput = 0;
    char szHeaderText[16] = {};
    DWORD dwHeaderFlags = 0;
    DWORD dwHeaderLength = 0;
    DWORD dwTimeStamp = 0;
    WORD wAlarmDetect = 0;
    WORD wMotionDetect = 0;
    WORD wVideoLoss = 0;
    BYTE bCurrentChannel = 0;
    BYTE fVideoLossFrame = 0;
    SYSTEMTIME stFrameTime{};
    // Kept.
    DWORD dwEventType = 0;
    std::atomic<DWORD> fNewHeader{0};

    // Parses the header at the start of data with the format of fNewHeader.
    // On a whole header: *headerLength = its length, the per-frame block is
    // copied to slotHeaderCopy and the event state is stepped; notes say what
    // the receiver must do. When the bytes end inside the header,
    // *headerLength is set past data.size() and nothing else changes.
    BOOL ParseHeader(std::span<const BYTE> data, int* headerLength, RTPH_FrameBlock* slotHeaderCopy,
                     const HeaderParseInputs& in, HeaderNotes* notes);
    BOOL ParseNewHeader(std::span<const BYTE> data, int* headerLength, RTPH_FrameBlock* slotHeaderCopy,
                        const HeaderParseInputs& in, HeaderNotes* notes);
    BOOL ParseOldHeader(std::span<const BYTE> data, int* headerLength, RTPH_FrameBlock* slotHeaderCopy,
                        const HeaderParseInputs& in, HeaderNotes* notes);

    // Clears the alarm bits; TRUE when some were set.
    BOOL TestAndClearAlarm();
    BOOL FindStreamStart(std::span<const BYTE> data, DWORD* position) const;
    BOOL StepEventState();

    // The per-frame block of the last whole header, for readers on other threads.
    RTPH_FrameBlock PublishedFrame() const;
    RTPH_FrameBlock CurrentBlock() const;

  private:
    BOOL Parse(bool newFormat, std::span<const BYTE> data, int* headerLength, RTPH_FrameBlock* slotHeaderCopy,
               const HeaderParseInputs& in, HeaderNotes* notes);
    void ClearFrameBlock();
    void StoreFrameBlock(const RTPH_FrameBlock& b);

    mutable std::mutex m_publishLock;
    RTPH_FrameBlock m_published{};
};
