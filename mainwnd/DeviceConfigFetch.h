// The configuration pre-load of the settings command: every section the
// settings window shows, fetched into the system object's records.
#pragma once

#include "platform/WinTypes.h"

struct App_Struct;

// Older firmware is read section by section (eleven requests, in the order
// of the model's table); newer firmware in one "ALL" request. TRUE when every
// read succeeded; FALSE at the first failure (later sections are not read).
BOOL FetchDeviceConfigSections(App_Struct& app);

// The device title the main window draws takes the title of the SYSTEM
// section as last read from the device (the DVR family and the two-channel
// server; other models keep theirs).
void TakeDeviceTitle(App_Struct& app);
