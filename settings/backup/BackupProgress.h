// The settings window's progress bar as the network backup and the disc
// writer drive it: mailbox commands 1 show, 2 total, 3 position, 4 hide.
#pragma once

#include <functional>

using BackupProgressSender = std::function<void(int command, int value)>;

// Where the commands go instead of the settings window's progress mailbox
// (an empty sender puts the mailbox back); returns the previous sender.
BackupProgressSender SetBackupProgressSender(BackupProgressSender sender);
// Sends one command; dropped when no settings window takes it.
void SendBackupProgress(int command, int value = 0);

// The disc writer's progress callback of the Network Backup page: kind 0
// shows an empty bar out of 100, kind 1 sets the percentage, kind 2 hides it.
void WriteCDProgressCallback(int kind, int value);
