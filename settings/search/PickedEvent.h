// The recorded event picked in the Full List dialog, waiting for the Network
// Backup page. The Full List dialog fills it and posts WM_POSTPICKEVENT to the
// settings window, which shows the Network Backup page; that page's
// activation takes the event and clears the record. Interface thread only.
// The date and time are the bytes the device sent: they need not make a
// calendar date, and a taker checks them before using them.
#pragma once

#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"

// To the settings window: show the Network Backup page (wParam 0, lParam 0).
constexpr int WM_POSTPICKEVENT = platform::WM_USER + 0x15;

struct PICKED_EVENT {
    BYTE bValid; // 1 while a picked event waits to be taken
    BYTE bYear;  // year - 2000
    BYTE bMonth; // 1..12 as the device sent it
    BYTE bDay;
    BYTE bHour;
    BYTE bMinute;
    BYTE bSecond;
    BYTE bHDDIndex; // the disk's index in the search page's disk list (not its disk number)
    BYTE bChannel;  // 1-based channel of an alarm or motion event, 0 for every other kind
};

extern PICKED_EVENT g_PickedEvent;

// Clears the whole record (bValid 0).
void ClearPickedEvent();
