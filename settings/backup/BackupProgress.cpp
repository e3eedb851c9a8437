/*
 * Routes backup progress commands to a sender installed by SetBackupProgressSender, or else to the
 * settings window's progress mailbox, and maps the disc writer's callback kinds onto them.
 */
#include "settings/backup/BackupProgress.h"

#include "settings/sheet/ProgressMailbox.h"

#include <mutex>

namespace {
std::mutex g_senderLock;
BackupProgressSender g_sender;
} // namespace

BackupProgressSender SetBackupProgressSender(BackupProgressSender sender) {
    std::lock_guard lock(g_senderLock);
    std::swap(g_sender, sender);
    return sender;
}

void SendBackupProgress(int command, int value) {
    BackupProgressSender sender;
    {
        std::lock_guard lock(g_senderLock);
        // The sender is copied under the lock and called outside it, so a sender may itself call
        // SetBackupProgressSender.
        sender = g_sender;
    }
    if (sender)
        sender(command, value);
    else
        SendProgressCommand(command, value); // the open settings window's bar, if any
}

void WriteCDProgressCallback(int kind, int value) {
    switch (kind) {
    case 0:
        SendBackupProgress(1);
        SendBackupProgress(2, 100);
        break;
    case 1:
        SendBackupProgress(3, value);
        break;
    case 2:
        SendBackupProgress(4);
        break;
    default:
        break;
    }
}
