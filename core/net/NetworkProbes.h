// Probes of the network connection to a device.
#pragma once

#include "platform/WinTypes.h"

class CSettingRecord;

// TRUE when a TCP connection to the settings record's device address and web
// port can be opened (it is closed again at once; nothing is sent). A host
// name is resolved without changing the record. FALSE on every failure.
BOOL DectectSocketConnection(const CSettingRecord& settings);
// The same for the system object's settings record; FALSE without one.
BOOL DectectSocketConnection();

// The socket layer here needs no start-up; this keeps the version check of
// the Windows Sockets start: versions 1.0 to 2.2 are granted as asked, a
// version above 2.2 is granted as 2.2 and so refused, and major version 0
// does not start. TRUE only when exactly the asked version is granted.
BOOL InitWindowsSockets(BYTE major, BYTE minor);
