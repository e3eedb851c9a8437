// Per picture slot: what the show thread and the drawing know of the picture in it.
#pragma once

#include "platform/WinTypes.h"

// Picture slots: the compose thread decodes the next picture into one while
// the drawing shows the other. Both threads go round the slots in the same
// order, one picture a slot, so pictures are shown in the order they came.
constexpr WORD kImageSlotCount = 2;

struct ImageSlot_Struct {
    DWORD dwFrameInterval; // ms between this picture's time value and the previous one's
    DWORD dwDecodeTick;    // tick count of the decoding
    WORD wWidth;           // the decoded picture's size
    WORD wHeight;
    BOOL fVideoLoss; // a black stand-in for a video-loss frame
};
