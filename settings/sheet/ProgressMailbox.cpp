#include "settings/sheet/ProgressMailbox.h"

#include <mutex>

#include "platform/Sync.h"

std::atomic<PROGRESS_MAILBOX*> g_lpProgress{nullptr};

namespace {

// Held while a sender hands a command over and while a window publishes or
// withdraws its mailbox, so a sender never writes into a mailbox that is going.
std::mutex g_progressGuard;

// The painter takes a command within a few milliseconds; a sender gives up
// after this rather than hang on a window that stopped answering.
constexpr uint32_t kMailboxWaitMs = 2000;

} // namespace

BOOL SendProgressCommand(int32_t command, int32_t value) {
    std::lock_guard<std::mutex> guard(g_progressGuard);
    PROGRESS_MAILBOX* mailbox = g_lpProgress.load();
    if (!mailbox || !mailbox->lpLockSemaphore || !mailbox->lpCommandSemaphore)
        return FALSE;
    if (platform::WaitForSingle(mailbox->lpLockSemaphore, kMailboxWaitMs) != platform::WAIT_OBJECT_0)
        return FALSE;
    mailbox->iCommand = command;
    if (command == PROGRESS_TOTAL || command == PROGRESS_POSITION)
        mailbox->iValue = value;
    mailbox->lpCommandSemaphore->Release(1);
    return TRUE;
}

void PublishProgressMailbox(PROGRESS_MAILBOX* mailbox) {
    std::lock_guard<std::mutex> guard(g_progressGuard);
    g_lpProgress.store(mailbox);
}

void WithdrawProgressMailbox(PROGRESS_MAILBOX* mailbox) {
    std::lock_guard<std::mutex> guard(g_progressGuard);
    if (g_lpProgress.load() != mailbox || !mailbox)
        return;
    // Let a command already handed over be taken, then close the slot.
    if (mailbox->lpLockSemaphore &&
        platform::WaitForSingle(mailbox->lpLockSemaphore, kMailboxWaitMs) == platform::WAIT_OBJECT_0)
        mailbox->lpLockSemaphore->Release(1);
    g_lpProgress.store(nullptr);
}
