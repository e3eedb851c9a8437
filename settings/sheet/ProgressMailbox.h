// The progress mailbox of the settings window: work that takes a while (log
// and list fetches, the network backup, disc writing) reports its progress to
// the window's one progress bar from any thread. A command goes into the
// one-slot mailbox; the window's painter thread takes it, updates the bar's
// state and asks the interface thread to repaint the bar.
//
// Senders call SendProgressCommand, in the order SHOW, TOTAL, any number of
// POSITION, HIDE. While no settings window is open (or once it is being
// destroyed) a command is dropped and FALSE returned.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/WinTypes.h"
#include "services/ProgressSender.h"

namespace platform {
class Semaphore;
}

struct PROGRESS_MAILBOX {
    platform::Semaphore* lpCommandSemaphore = nullptr; // initial 0, maximum 1
    platform::Semaphore* lpLockSemaphore = nullptr;    // initial 1, maximum 1
    int32_t iCommand = 0;
    int32_t iValue = 0;
};

// The open settings window's mailbox, or nullptr. Use SendProgressCommand.
extern std::atomic<PROGRESS_MAILBOX*> g_lpProgress;

// Waits (bounded) for the mailbox to be free, writes the command and wakes
// the painter; does not wait for the drawing. FALSE when no window takes it.
BOOL SendProgressCommand(int32_t command, int32_t value = 0);

// For the settings window: publish its mailbox, or withdraw it (waiting,
// bounded, for a command being handed over). Withdrawing another window's
// mailbox does nothing.
void PublishProgressMailbox(PROGRESS_MAILBOX* mailbox);
void WithdrawProgressMailbox(PROGRESS_MAILBOX* mailbox);
