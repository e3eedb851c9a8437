// Per picture slot: what the show thread and the drawing know of the picture in it.
#pragma once

#include "platform/WinTypes.h"

struct ImageSlot_Struct {
    DWORD dwFrameInterval; // ms between this picture's time value and the previous one's
    DWORD dwDecodeTick;    // tick count of the decoding
};
