// The event picked in the Full List dialog, handed to the Network Backup page
// (interface thread only; cleared whole before each fill and after each use).
#pragma once

#include "platform/WinTypes.h"

struct PICKED_EVENT {
    BYTE bValid = 0; // 1 while a picked event waits to be taken
    BYTE bYear = 0;  // year - 2000
    BYTE bMonth = 0;
    BYTE bDay = 0;
    BYTE bHour = 0;
    BYTE bMinute = 0;
    BYTE bSecond = 0;
    BYTE bHDDIndex = 0; // the search's disk choice
    BYTE bChannel = 0;  // 1-based channel of an alarm or motion event, else 0
};

extern PICKED_EVENT g_PickedEvent;
