// Hands every decoded frame to the recorders: into the pre-alarm ring, then
// to each recorder that is writing.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <string>

class CPreAlarmBuffer;
class CAlarmRecord;
class CUserRecord;
class CSchRecord;

struct RecordFeedTargets {
    CPreAlarmBuffer* ring = nullptr;
    CAlarmRecord* alarm = nullptr;
    CUserRecord* user = nullptr;
    CSchRecord* schedule = nullptr;
    platform::Event* endEvent = nullptr; // a feeder waiting for a recorder wakes on it
};

struct RecordFrameFacts {
    WORD width = 0;           // w_ImageWidth
    WORD height = 0;          // w_ImageHeight
    BYTE selectedChannel = 0; // "Selected Channel"
};

// FALSE when the session ended while waiting, or the frame does not fit a ring slot.
BOOL FeedRecordFrameTo(const RecordFeedTargets& t, const BYTE* jpeg, DWORD length, DWORD timeStamp,
                       BOOL videoLoss, const RecordFrameFacts& facts);
