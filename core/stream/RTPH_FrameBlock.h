// The per-frame part of the stream's frame header: what one received frame
// carries, copied with the frame into its receive slot.
#pragma once

#include "core/config/SystemTime.h"
#include "platform/WinTypes.h"

struct RTPH_FrameBlock {
    DWORD dwFrameLength;
    BYTE bChannel;
    BYTE bResolution;
    BYTE bExtraByte;
    WORD wEventStepInput;
    char szHeaderText[16];
    DWORD dwHeaderFlags;
    DWORD dwHeaderLength;
    DWORD dwTimeStamp;
    WORD wAlarmDetect;
    WORD wMotionDetect;
    WORD wVideoLoss;
    BYTE bCurrentChannel;
    BYTE fVideoLossFrame;
    SYSTEMTIME stFrameTime;
};
