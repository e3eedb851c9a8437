// The pauses and time-outs of the firmware uploads. The program runs with the
// defaults; tests shorten them here.
#pragma once

#include "platform/WinTypes.h"

struct UpgradeTimings {
    int keepAliveSendTimeoutS = 10;      // the keep-alive request
    DWORD kernelKeepAlivePauseMs = 2000; // streamed packed image: after the keep-alive request
    DWORD partsHeaderPauseMs = 3000;     // streamed part files: after each part's header
    DWORD kernelHeaderPauseMs = 2000;    // streamed packed image: after each part's header
    int partsSendTimeoutS = 40;          // streamed part files: each write
    int kernelSendTimeoutS = 10;         // streamed packed image: each write
    int replyTimeoutS = 15;              // streamed: the device's reply after a part
    int requestTimeoutS = 15;            // chunk requests, version and cancel requests
    DWORD closePauseMs = 1000;           // after the dialog was told to close
};

UpgradeTimings GetUpgradeTimings();
void SetUpgradeTimings(const UpgradeTimings& timings);
