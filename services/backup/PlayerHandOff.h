// The Network Backup page's hand-off to the playback program before a
// download: with "Dynamic Download" on, a player this client started earlier
// and that still runs is given the new file; otherwise a new player is
// started on the growing file and told the name of the file's lock. The
// player is reached through its local channel; its "window" is its process
// id (see CWindowFinder). The system object keeps the player's process id,
// window, launched flag and the file lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFileMutex;

enum class PlayerHandOffResult {
    NoPlayer,    // Dynamic Download off: no player follows the download
    FedRunning,  // the running player was given the new file
    Started,     // a new player was started and told the lock's name
    StartFailed, // the player could not be started or never became ready (4108)
    NoWindow,    // the started player's window was not found (4113)
    LockFailed,  // the file lock could not be made ("Create mutex error"): no download
};

struct PlayerHandOffHooks {
    // Moves the main window to the bottom of the window stack.
    std::function<void()> lowerMainWindow;
    // How long a started player may take to open its channel.
    uint32_t readyTimeoutMs = 10000;
};

// Runs the hand-off for path; shows the messages of the failures. The lock
// the download must take (null when none) is in the system object after it:
// see CurrentDownloadLock.
PlayerHandOffResult HandOffToPlayer(const std::string& path, bool dynamicDownload,
                                    const PlayerHandOffHooks& hooks);
// The file lock shared with the player, or null.
std::shared_ptr<CFileMutex> CurrentDownloadLock();
// Forgets the player: its process id, its window and the file lock.
void ForgetPlayer();
// The process a player window belongs to, 0 when it is no running player's.
uint32_t PlayerWindowProcessId(uintptr_t window);
// Waits up to timeoutMs until the started player has opened its channel;
// false at once when the process has ended.
bool WaitForPlayerReady(int64_t processId, uint32_t timeoutMs);
