// The resources of one viewing session: the events that start and stop the
// video threads, the three video threads, the session-lifetime thread and the
// recorders' threads.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

BOOL InitLoginResource();
BOOL ExitLoginResource();

// The session-lifetime thread: counts the seconds of the device's LIFETIME for
// this user, then stops the stream and has the main window close.
DWORD Connection_Thread(platform::Event& stop);
