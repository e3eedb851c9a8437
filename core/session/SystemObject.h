// Creation and deletion of the system object and its picture buffers and
// hand-off semaphores. Every release routine acts only on what is set and
// clears it, so each may run twice.
#pragma once

#include "platform/WinTypes.h"

// Allocates the system object into g_lpApp with its initial values, creates
// `h_ConnectingEvent`, sets the timer period and clears the session id. The
// device-key file is read by the caller (start-up). FALSE when out of memory.
BOOL NewSystemObject();
// Deletes the system object and clears g_lpApp.
void DeleteSystemObject();

// Fills g_strLocalIPAddress with this computer's IPv4 address; TRUE.
BOOL GetLocalIPAddress();

BOOL AllocateSystemBuffer();
BOOL FreeSystemBuffer();
BOOL InitialSemaphore();
BOOL ReleaseSemaphoreResource();
