// The pipeline's place in the system object: the recorders' environment over
// the settings and the session, the frame feed of the compose thread, and the
// calls the session resources make into the recorders, timer and sound.
#pragma once

#include "core/record/RecorderEnvironment.h"
#include "core/session/LoginThreads.h"
#include "platform/WinTypes.h"

// FeedRecordFrame as the compose thread calls it: the three middle arguments
// are not used.
BOOL FeedRecordFrame(const BYTE* jpeg, DWORD length, DWORD timeStamp, DWORD unused1, DWORD unused2,
                     DWORD unused3, BOOL videoLoss);

// The recorders' environment over g_lpApp (made once, lives for the process).
RecorderEnvironment* AppRecorderEnvironment();

// The pipeline's entries of the session resources' table.
const LoginThreadTable& PipelineLoginThreadTable();
