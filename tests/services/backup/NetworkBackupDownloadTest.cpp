/*
 * Runs NetworkBackupDownload end to end against the simulated device. Each run starts the device
 * with a byte limit and optional faults, downloads into a backup file, and compares the file with
 * the device's span rebuilt by ExpectedSpan. Run records the hooks' calls (statuses, percentages,
 * progress values and player posts) under one mutex, because they arrive while the download runs
 * and can be cancelled mid-way. The g_lpApp player fields decide whether the player hook is
 * called. Tables of cases stop the device after each case so the next Run can start another.
 */
#include "services/backup/NetworkBackupDownload.h"
#include "BackupTestSupport.h"
#include "core/player/CFileMutex.h"
#include "core/player/PlayerProtocol.h"
#include "support/FileSizeLimit.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <unistd.h>

using backuptest::ExpectedSpan;
using backuptest::ReadFile;
using backuptest::WaitFor;

namespace {

// One call of the player hook: message, wParam and lParam as posted.
struct PlayerPost {
    uint32_t message;
    uint32_t wParam;
    uint64_t lParam;
};

// Each test starts from an empty backup file. The optional callback of Run acts on the download
// while it is still running.
class Download : public backuptest::BackupFixture {
  protected:
    void SetUp() override {
        BackupFixture::SetUp();
        // The file exists empty before the first run. Cases that expect it removed write it again.
        m_path = m_home.Write("backup/CH01_0001.dvr", "");
    }

    // Runs a download of channel (from 0) and size to its end; during runs
    // while it goes, fileLock is the lock it shares with the player.
    void Run(sim::SimOptions options, int channel = 0, int sizeMB = 1,
             const std::function<void(NetworkBackupDownload&)>& during = {}, CFileMutex* fileLock = nullptr) {
        // StartDevice also logs in, so GetSessionID below returns the new device's session.
        StartDevice(options);
        NetworkBackupJob job;
        job.serverName = "127.0.0.1";
        job.webPort = m_device->Port();
        job.localAddress = "127.0.0.1";
        // Uses kStart's date and time with Num 0, then the channel and the asked size in MB.
        job.query = {GetSessionID(), 2026, 12, 3, 14, 30, 5, 0, channel, sizeMB};
        job.path = m_path;
        // Decides whether an empty file may be removed when the download fails.
        job.createdFile = m_createdFile;
        NetworkBackupDownload::Hooks hooks;
        // Progress statuses only move the last percentage and its count. Every other status is
        // appended, and its value is kept, for example the errno of a failed write.
        hooks.status = [this](NetBackupStatus s, int v) {
            std::lock_guard lock(m_lock);
            if (s == NetBackupStatus::Progress)
                m_lastPercent = v, ++m_percentsTold;
            else
                m_statuses.push_back(int(s)), m_lastValue = v;
        };
        hooks.player = [this](uint32_t m, uint32_t w, uint64_t l) {
            std::lock_guard lock(m_lock);
            m_player.push_back({m, w, l});
        };
        // Only changes of the first value are kept, so repeated calls with the same value add
        // nothing.
        hooks.progress = [this](int c, int) {
            std::lock_guard lock(m_lock);
            if (m_progress.empty() || m_progress.back() != c)
                m_progress.push_back(c);
        };
        hooks.fileMutex = fileLock;
        NetworkBackupDownload download(std::move(job), std::move(hooks));
        ASSERT_TRUE(download.Start());
        // Runs on the test thread while the download goes on.
        if (during)
            during(download);
        // Waits for the end with the default 20000 ms limit.
        ASSERT_TRUE(WaitFor([&] { return !download.IsRunning(); }));
        m_finished = download.IsFinished();
        m_received = download.Received();
        m_removed = download.FileRemoved();
    }
    // Copies under the lock, since the hooks may still touch the list.
    std::vector<int> Statuses() {
        std::lock_guard lock(m_lock);
        return m_statuses;
    }

    std::string m_path;
    std::mutex m_lock;
    std::vector<int> m_statuses;
    std::vector<int> m_progress;
    std::vector<PlayerPost> m_player;
    // -1 until a percentage has been told.
    int m_lastPercent = -1;
    int m_percentsTold = 0;
    bool m_finished = false;
    uint64_t m_received = 0;
    bool m_createdFile = false; // the file is given to the download as made afresh for it
    int m_lastValue = 0;        // of the last status other than progress
    bool m_removed = false;
};

// The same date and time that Run puts into every query.
const sim::RecordingStart kStart{2026, 12, 3, 14, 30, 5};

// A device option set that stops the span after the given bytes and applies the given faults.
sim::SimOptions Limited(uint32_t bytes, std::vector<sim::FaultSpec> faults = {}) {
    sim::SimOptions o;
    o.backupLimitBytes = bytes;
    o.faults = std::move(faults);
    return o;
}

} // namespace

TEST_F(Download, ASpanArrivesWholeWithProgressAndPlayerNotices) {
    // An acknowledged player window with a 102400-byte step makes the download post notices.
    g_lpApp->h_PlayerWindow = 4321;
    g_lpApp->f_PlayerAcknowledged = TRUE;
    g_lpApp->dw_PlayerNotifyStep = 102400;
    Run(Limited(600 * 1024));
    const std::string expected = ExpectedSpan(0, kStart, 600 * 1024);
    EXPECT_EQ(Statuses(), std::vector<int>{int(NetBackupStatus::Finished)});
    EXPECT_TRUE(m_finished);
    EXPECT_TRUE(ReadFile(m_path) == expected);
    EXPECT_EQ(m_received, expected.size());
    // With 1 MB asked: 614400 × 100 >> 20 = 58, so the last percentage is 58.
    EXPECT_EQ(m_lastPercent, int(((expected.size() * 100) >> 20)));
    // The percentage is told when it changes, not with each of the 300 blocks.
    EXPECT_GE(m_percentsTold, 1);
    // At most one tell for each value from 0 to 58, that is 59.
    EXPECT_LE(m_percentsTold, m_lastPercent + 1);
    EXPECT_EQ(m_progress, (std::vector<int>{1, 2, 3, 4}));

    // Notices each time more than the step has come, the rest last, then the end.
    ASSERT_GE(m_player.size(), 3u);
    // Every post except the last is a new-data notice. All of them except the final notice carry
    // more than the step. Together they add up to the whole span.
    uint64_t noticed = 0;
    for (size_t i = 0; i + 1 < m_player.size(); ++i) {
        EXPECT_EQ(m_player[i].message, WM_POSTPLAYERNEWDATA);
        if (i + 2 < m_player.size()) {
            EXPECT_GT(m_player[i].lParam, 102400u);
        }
        noticed += m_player[i].lParam;
    }
    EXPECT_EQ(noticed, expected.size());
    EXPECT_EQ(m_player.back().message, WM_POSTPLAYEREND);
    // A successful end carries 0 in wParam, while busy, no data and cancel carry 1.
    EXPECT_EQ(m_player.back().wParam, 0u);
}

TEST_F(Download, APlayerThatStoppedOrNeverAnsweredGetsNoNotices) {
    // Covers a player that acknowledged and then stopped, and one that never acknowledged.
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "stopped" : "never answered");
        m_statuses.clear();
        m_player.clear();
        g_lpApp->h_PlayerWindow = 4321;
        g_lpApp->f_PlayerAcknowledged = answered;
        g_lpApp->f_PlayerStopped = answered;
        Run(Limited(200 * 1024));
        EXPECT_EQ(Statuses(), std::vector<int>{int(NetBackupStatus::Finished)});
        EXPECT_TRUE(m_player.empty());
        // Stops the device so the next variant's Run can start a fresh one.
        m_device->Stop();
    }
}

// While the player holds the download's file lock (it reads the file), no
// block goes into the file; once it lets go the download goes on to the end.
TEST_F(Download, BlocksGoIntoTheFileOnlyUnderThePlayersLock) {
    // The download's lock is named after this process. The player handle opens the same name and
    // takes the lock before the download starts.
    CFileMutex download;
    ASSERT_TRUE(download.Create(CFileMutex::MakeDownloadMutexName(uint64_t(::getpid()))));
    CFileMutex player;
    ASSERT_TRUE(player.Open(download.Name()));
    ASSERT_TRUE(player.Lock(0));
    Run(
        Limited(200 * 1024), 0, 1,
        [&](NetworkBackupDownload& d) {
            // Once the request has reached the device, the blocks are on their way.
            const bool asked = m_device->WaitForRequest("/NetworkBk.cgi", 5000).has_value();
            // The blocks are on their way: for a second the file must stay empty.
            const bool grew = WaitFor([&] { return !ReadFile(m_path).empty(); }, 1000);
            // The results are taken before unlocking, since the file starts to grow as soon as the
            // player lets go.
            const bool waiting = d.IsRunning() && d.Received() == 0;
            player.Unlock();
            EXPECT_TRUE(asked);
            EXPECT_FALSE(grew);
            EXPECT_TRUE(waiting);
        },
        &download);
    EXPECT_EQ(Statuses(), std::vector<int>{int(NetBackupStatus::Finished)});
    EXPECT_TRUE(ReadFile(m_path) == ExpectedSpan(0, kStart, 200 * 1024));
}

TEST_F(Download, EachWayTheDeviceEndsTheStreamHasItsStatus) {
    struct Case {
        const char* what;
        sim::SimOptions options;
        int channel;
        NetBackupStatus status;
        uint64_t keptBytes; // a prefix of the span stays in the file
        // The one message the player gets: the end (its code in wParam) or
        // a network error (0xF0000002 in lParam).
        uint32_t playerMessage;
        uint32_t playerWParam;
        uint64_t playerLParam;
        bool finished;
    };
    // Worked number: the dropped case keeps 100352 bytes, which is 49 whole blocks of 2048.
    Case cases[] = {
        {"busy", Limited(100000, {{"/NetworkBk.cgi", sim::FaultKind::Busy, 0, 0}}), 0, NetBackupStatus::Busy,
         0, WM_POSTPLAYEREND, 1, 0, false},
        {"refused", Limited(100000, {{"/NetworkBk.cgi", sim::FaultKind::Status, 404, 0}}), 0,
         NetBackupStatus::Refused, 0, WM_POSTPLAYERABORT, 0, 0xF0000002, false},
        {"block too long", Limited(100000, {{"/NetworkBk.cgi", sim::FaultKind::Longer, 2049, 0}}), 0,
         NetBackupStatus::BlockTooLong, 2048, WM_POSTPLAYERABORT, 0, 0xF0000002, false},
        {"dropped", Limited(400000, {{"/NetworkBk.cgi", sim::FaultKind::Close, 100000, 0}}), 0,
         NetBackupStatus::ReceiveFailed, 100352, WM_POSTPLAYERABORT, 0, 0xF0000002, false},
        {"no recording on that channel", Limited(100000), 20, NetBackupStatus::NoData, 0, WM_POSTPLAYEREND, 1,
         0, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_statuses.clear();
        m_player.clear();
        g_lpApp->h_PlayerWindow = 4321;
        g_lpApp->f_PlayerAcknowledged = TRUE;
        Run(c.options, c.channel);
        EXPECT_EQ(Statuses(), std::vector<int>{int(c.status)});
        // Only the no-recording case counts as finished, though it too ends with status NoData.
        EXPECT_EQ(m_finished, c.finished);
        const std::string kept = ReadFile(m_path);
        EXPECT_EQ(kept.size(), c.keptBytes);
        // What stays in the file is always a prefix of the span the device would have sent.
        EXPECT_TRUE(kept == ExpectedSpan(0, kStart, c.options.backupLimitBytes).substr(0, c.keptBytes));
        // Each way of ending gives the player exactly one message.
        ASSERT_EQ(m_player.size(), 1u);
        EXPECT_EQ(m_player[0].message, c.playerMessage);
        EXPECT_EQ(m_player[0].wParam, c.playerWParam);
        EXPECT_EQ(m_player[0].lParam, c.playerLParam);
        m_device->Stop();
    }
}

// A download that ends without success tells what its file holds; an empty
// file it was given to fill is removed, one that was there before never is.
TEST_F(Download, AnUnsuccessfulEndTellsWhatTheFileHoldsAndRemovesOnlyAnEmptyFileItWasGiven) {
    const std::vector<sim::FaultSpec> busy = {{"/NetworkBk.cgi", sim::FaultKind::Busy, 0, 0}};
    struct Case {
        const char* what;
        sim::SimOptions options;
        int channel;
        bool createdFile;
        NetBackupStatus status;
        uint64_t heldBytes;
        bool removed;
    };
    // Only an empty file that was given as created is removed. The dropped case holds 100352 bytes
    // and keeps its file.
    Case cases[] = {
        {"dropped", Limited(400000, {{"/NetworkBk.cgi", sim::FaultKind::Close, 100000, 0}}), 0, true,
         NetBackupStatus::ReceiveFailed, 100352, false},
        {"busy", Limited(100000, busy), 0, true, NetBackupStatus::Busy, 0, true},
        {"busy, into a file that was there", Limited(100000, busy), 0, false, NetBackupStatus::Busy, 0,
         false},
        {"refused", Limited(100000, {{"/NetworkBk.cgi", sim::FaultKind::Status, 404, 0}}), 0, true,
         NetBackupStatus::Refused, 0, true},
        {"no recording on that channel", Limited(100000), 20, true, NetBackupStatus::NoData, 0, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_statuses.clear();
        // An earlier case may have removed the file, so it is written empty again.
        m_home.Write("backup/CH01_0001.dvr", "");
        m_createdFile = c.createdFile;
        Run(c.options, c.channel);
        EXPECT_EQ(Statuses(), std::vector<int>{int(c.status)});
        // Received counts exactly the bytes that the file still holds.
        EXPECT_EQ(m_received, c.heldBytes);
        EXPECT_EQ(m_removed, c.removed);
        EXPECT_EQ(std::filesystem::exists(m_path), !c.removed);
        if (!c.removed) {
            const std::string kept = ReadFile(m_path);
            EXPECT_EQ(kept.size(), c.heldBytes);
            EXPECT_TRUE(kept == ExpectedSpan(0, kStart, c.options.backupLimitBytes).substr(0, c.heldBytes));
        }
        m_device->Stop();
    }
}

// A disk that fills up ends the download with the write's error; the file
// keeps every byte that went in, also the part of the last write, and one
// that took none is removed.
TEST_F(Download, AFullDiskEndsTheDownloadWithWhatTheFileHolds) {
    // One run has room for 200 KB and one has no room at all.
    for (const rlim_t room : {rlim_t(200 * 1024), rlim_t(0)}) {
        SCOPED_TRACE(room);
        m_statuses.clear();
        m_home.Write("backup/CH01_0001.dvr", "");
        m_createdFile = true;
        {
            // The file-size limit is in force only for the Run inside this block.
            testsupport::FileSizeLimit full(room);
            Run(Limited(600 * 1024));
        }
        EXPECT_EQ(Statuses(), std::vector<int>{int(NetBackupStatus::FileFailed)});
        // The write's errno comes back as the value of the FileFailed status.
        EXPECT_EQ(m_lastValue, EFBIG);
        // The count includes the part of the last write that fit, so it equals the room exactly.
        EXPECT_EQ(m_received, room);
        EXPECT_EQ(m_removed, room == 0);
        EXPECT_EQ(std::filesystem::exists(m_path), room != 0);
        const std::string kept = ReadFile(m_path);
        EXPECT_EQ(kept.size(), room);
        EXPECT_TRUE(kept == ExpectedSpan(0, kStart, 600 * 1024).substr(0, room));
        m_device->Stop();
    }
}

// At 1 MB per second the 3 MB span takes about three seconds, leaving time to cancel once 64 KB
// have arrived.
TEST_F(Download, ACancelEndsTheThreadAndKeepsWhatArrived) {
    sim::SimOptions o = Limited(3u << 20);
    o.backupBytesPerSecond = 1u << 20;
    g_lpApp->h_PlayerWindow = 4321;
    g_lpApp->f_PlayerAcknowledged = TRUE;
    Run(o, 0, 3, [](NetworkBackupDownload& d) {
        ASSERT_TRUE(WaitFor([&] { return d.Received() > 64 * 1024; }));
        d.Cancel();
    });
    // A cancel reports no status, yet the player still gets an end with 1 in wParam.
    EXPECT_TRUE(Statuses().empty());
    EXPECT_FALSE(m_finished);
    const std::string kept = ReadFile(m_path);
    EXPECT_GT(kept.size(), 64u * 1024);
    EXPECT_TRUE(kept == ExpectedSpan(0, kStart, 3u << 20).substr(0, kept.size()));
    EXPECT_EQ(m_player.back().message, WM_POSTPLAYEREND);
    EXPECT_EQ(m_player.back().wParam, 1u);
}

TEST_F(Download, NoDeviceOrNoFileFailsAtOnce) {
    g_lpApp->h_PlayerWindow = 4321;
    // A first download leaves a 1000-byte-limited file that must survive the failures below.
    Run(Limited(1000));
    const std::string earlier = ReadFile(m_path);
    ASSERT_FALSE(earlier.empty());
    m_device->Stop(); // nobody listens on its port any more
    m_statuses.clear();
    m_player.clear();
    // A job without a local address, aimed at a port where nobody listens any more.
    NetworkBackupJob job;
    job.serverName = "127.0.0.1";
    job.webPort = m_device->Port();
    job.query = {GetSessionID(), 2026, 12, 3, 14, 30, 5, 0, 0, 1};
    job.path = m_path;
    std::vector<int> statuses;
    std::vector<uint64_t> aborts;
    std::mutex lock;
    NetworkBackupDownload::Hooks hooks;
    hooks.status = [&](NetBackupStatus s, int) {
        std::lock_guard l(lock);
        statuses.push_back(int(s));
    };
    hooks.player = [&](uint32_t, uint32_t, uint64_t code) {
        std::lock_guard l(lock);
        aborts.push_back(code);
    };
    {
        // The download is destroyed at the end of this scope, before its results are checked.
        NetworkBackupDownload d(job, hooks);
        d.Start();
        ASSERT_TRUE(WaitFor([&] { return !d.IsRunning(); }));
    }
    EXPECT_EQ(statuses, std::vector<int>{int(NetBackupStatus::SendFailed)});
    EXPECT_EQ(aborts, std::vector<uint64_t>{PLAYER_ABORT_NETWORK_ERROR});
    EXPECT_TRUE(ReadFile(m_path) == earlier); // an earlier download's file stays as it is

    // The empty file made for this download goes with it.
    m_home.Write("backup/CH01_0001.dvr", "");
    // As a created file, the empty file is removed when sending fails.
    job.createdFile = true;
    statuses.clear();
    {
        NetworkBackupDownload d(job, hooks);
        d.Start();
        ASSERT_TRUE(WaitFor([&] { return !d.IsRunning(); }));
        EXPECT_TRUE(d.FileRemoved());
    }
    EXPECT_EQ(statuses, std::vector<int>{int(NetBackupStatus::SendFailed)});
    EXPECT_FALSE(std::filesystem::exists(m_path));
    // Reset so the unopenable-file case below tests the opening failure alone.
    job.createdFile = false;

    // A file that cannot be opened.
    StartDevice(Limited(1000));
    statuses.clear();
    aborts.clear();
    job.webPort = m_device->Port();
    job.query.sessionId = GetSessionID();
    // A path inside a missing folder cannot be opened. That gives FileFailed and the file-error
    // abort.
    job.path = m_home.File("no such folder/CH01_0001.dvr");
    {
        NetworkBackupDownload d(job, hooks);
        d.Start();
        ASSERT_TRUE(WaitFor([&] { return !d.IsRunning(); }));
    }
    EXPECT_EQ(statuses, std::vector<int>{int(NetBackupStatus::FileFailed)});
    EXPECT_EQ(aborts, std::vector<uint64_t>{PLAYER_ABORT_FILE_ERROR});
}
