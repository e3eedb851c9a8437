// Fetching and writing the device's configuration sections.
#pragma once

#include <span>

#include "core/net/QuiloSendCommand.h"
#include "platform/WinTypes.h"

// Fetches one section into lpRecord (exactly dwSize bytes; "ONLINE" may be
// shorter), or for option 17 ("ALL") every section of the model into the
// system object's records (lpRecord and dwSize are then ignored). A failed
// exchange or a reply of the wrong size leaves the records as they were.
BOOL GetSysCfg(BYTE bOption, void* lpRecord, DWORD dwSize);
// Writes one section; fRefresh matters for option 3 ("DNS") only.
BOOL SetSysCfg(BYTE bOption, const void* lpRecord, DWORD dwLength, BOOL fRefresh);
// The same, telling a refusal apart from an answer that never came.
WriteOutcome SetSysCfgOutcome(BYTE bOption, const void* lpRecord, DWORD dwLength, BOOL fRefresh);

// Copies an "ALL" reply into the system object's records by the model's
// layout; FALSE (records unchanged) when it is shorter than the fixed sections.
BOOL StoreAllSections(std::span<const BYTE> reply);
