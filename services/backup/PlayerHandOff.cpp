/*
 * Hands a download's file to the playback process and records that process in g_lpApp.
 * HandOffToPlayer first drops a stale record, then does one of two things. It can send the new
 * path to a player it already knows, or it can store a new named CFileMutex in g_lpApp, launch the
 * player, poll for its channel socket, find its window and send it the lock's name. Each message
 * goes over its own CPlayerChannel connection.
 */
#include "services/backup/PlayerHandOff.h"

#include "core/player/CFileMutex.h"
#include "core/player/CPlayerChannel.h"
#include "core/player/PlayerLauncher.h"
#include "core/player/PlayerProtocol.h"
#include "core/player/RuntimeFolder.h"
#include "core/session/App_Struct.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "services/backup/CWindowFinder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

namespace {

constexpr uint32_t kChannelConnectMs = 2000;
constexpr unsigned kPlayerWindowMissingText = 4113;

// A zero kill signal only probes the pid, and EPERM still means the process exists. The state
// letter follows the last ')', since the command name may hold one: in "1234 (player) Z 1" index
// 14 is 'Z', so this returns false. An unreadable or short stat line counts as running.
bool ProcessRuns(int64_t pid) {
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    // A process that has ended but is not reaped yet is a zombie: "pid (comm) Z ...".
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// Readiness means a socket file stands at the player's channel path; an empty path is never ready.
bool HasChannel(int64_t pid) {
    const std::string path = PlayerChannelPath(pid);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void Lower(const PlayerHandOffHooks& hooks) {
    if (hooks.lowerMainWindow)
        hooks.lowerMainWindow();
}

// True only when both the connect, waited for up to kChannelConnectMs, and the send succeed.
bool SendToPlayer(int64_t pid, uint32_t kind, const std::string& text) {
    CPlayerChannel channel;
    return channel.Connect(pid, kChannelConnectMs) && channel.SendCopyData(kind, text);
}

// The buffer is zeroed whole first, so copying at most its size less one always leaves a
// terminator. A null lock leaves the name empty.
void SetDownloadLock(App_Struct& app, std::shared_ptr<CFileMutex> lock) {
    std::memset(app.sz_DownloadFileMutexName, 0, sizeof app.sz_DownloadFileMutexName);
    if (lock)
        std::strncpy(app.sz_DownloadFileMutexName, lock->Name().c_str(),
                     sizeof app.sz_DownloadFileMutexName - 1);
    app.h_DownloadFileMutex = std::move(lock);
}

} // namespace

// A player's window value is its pid, so the value comes back only when the finder maps that pid
// to the same value.
uint32_t PlayerWindowProcessId(uintptr_t window) {
    if (window == 0)
        return 0;
    CWindowFinder finder;
    // The window of a player is its process id: it is the player's while that
    // process still has its channel.
    return finder.FindWindowByProcessId(DWORD(window)) == window ? uint32_t(window) : 0;
}

// Polls every 20 ms, checking the channel before the deadline, so a timeout of 0 still gets one
// check. A process that has ended or is a zombie stops the wait at once.
bool WaitForPlayerReady(int64_t processId, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (HasChannel(processId))
            return true;
        if (!ProcessRuns(processId) || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::shared_ptr<CFileMutex> CurrentDownloadLock() {
    return g_lpApp ? std::static_pointer_cast<CFileMutex>(g_lpApp->h_DownloadFileMutex) : nullptr;
}

void ForgetPlayer() {
    if (!g_lpApp)
        return;
    g_lpApp->dw_PlayerProcessID = 0;
    g_lpApp->h_PlayerWindow = 0;
    SetDownloadLock(*g_lpApp, nullptr);
}

PlayerHandOffResult HandOffToPlayer(const std::string& path, bool dynamicDownload,
                                    const PlayerHandOffHooks& hooks) {
    if (!g_lpApp)
        return PlayerHandOffResult::NoPlayer;
    App_Struct& app = *g_lpApp;
    const uintptr_t window = app.h_PlayerWindow.load();
    // A record whose pid is 0, or whose window no longer leads to that pid, is dropped before
    // either path below.
    if (window != 0) {
        const DWORD pid = app.dw_PlayerProcessID.load();
        if (pid == 0 || PlayerWindowProcessId(window) != pid)
            ForgetPlayer();
    }
    // Without Dynamic Download even a valid player is forgotten, so no lock is left for the
    // download.
    if (!dynamicDownload) {
        ForgetPlayer();
        return PlayerHandOffResult::NoPlayer;
    }
    if (app.f_PlayerLaunched.load() && app.dw_PlayerProcessID.load() != 0 && app.h_PlayerWindow.load() != 0) {
        Lower(hooks);
        SendToPlayer(int64_t(app.h_PlayerWindow.load()), COPYDATA_NEWFILE, path);
        return PlayerHandOffResult::FedRunning;
    }

    // A new player, with a new lock for its file.
    SetDownloadLock(app, nullptr);
    // The previous lock is dropped just above; the new name uses the low 32 bits of the steady
    // clock in milliseconds.
    const uint64_t tick = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count()) &
                          0xFFFFFFFFu;
    auto lock = std::make_shared<CFileMutex>();
    if (!lock->Create(CFileMutex::MakeDownloadMutexName(tick))) {
        platform::ShowMessageText("Create mutex error");
        return PlayerHandOffResult::LockFailed;
    }
    // Stored before the launch, so after the start failures below it is still what
    // CurrentDownloadLock returns.
    SetDownloadLock(app, lock);

    int64_t pid = 0;
    if (!LaunchPlayerProgram(path, PlayerStartMode::DynamicLoad, &pid) || pid <= 0) {
        platform::ShowMessageId(IDS_PLAYER_FAILED);
        return PlayerHandOffResult::StartFailed;
    }
    app.f_PlayerLaunched = TRUE;
    app.dw_PlayerProcessID = DWORD(pid);
    Lower(hooks);
    // On failure the pid is cleared but the launched flag stays set. With the window still 0, the
    // next hand-off cannot take the feed path.
    if (!WaitForPlayerReady(pid, hooks.readyTimeoutMs)) {
        app.dw_PlayerProcessID = 0;
        platform::ShowMessageId(IDS_PLAYER_FAILED);
        return PlayerHandOffResult::StartFailed;
    }
    CWindowFinder finder;
    const uintptr_t found = finder.FindWindowByProcessId(DWORD(pid));
    if (found == 0) {
        app.dw_PlayerProcessID = 0;
        platform::ShowMessageId(kPlayerWindowMissingText);
        return PlayerHandOffResult::NoWindow;
    }
    // A player's channel belongs to the process itself: it has no parent window.
    app.h_PlayerWindow = found;
    SendToPlayer(int64_t(found), COPYDATA_MUTEXNAME, lock->Name());
    return PlayerHandOffResult::Started;
}
