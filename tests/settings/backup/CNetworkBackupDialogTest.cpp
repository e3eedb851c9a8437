#include "settings/backup/CNetworkBackupDialog.h"
#include "core/player/PlayerProtocol.h"
#include "core/player/RuntimeFolder.h"
#include "player/CPlayerChannelServer.h"
#include "services/backup/BackupTestSupport.h"
#include "settings/backup/BackupProgress.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <mutex>

using backuptest::ExpectedSpan;
using backuptest::ReadFile;

namespace {

class BackupDialog : public backuptest::BackupFixture {
  protected:
    void SetUp() override {
        BackupFixture::SetUp();
        m_previous = SetBackupProgressSender([this](int command, int) {
            std::lock_guard lock(m_lock);
            if (m_commands.empty() || m_commands.back() != command)
                m_commands.push_back(command);
        });
        m_params.date = QDate(2026, 12, 3);
        m_params.time = QTime(14, 30, 5);
        m_params.sizeMB = 1;
        m_params.path = m_home.Write("backup/CH01_0001.dvr", "");
    }
    void TearDown() override {
        SetBackupProgressSender(m_previous);
        BackupFixture::TearDown();
    }
    // Shows the dialog and pumps events until its status text is set.
    bool WaitForStatus(CNetworkBackupDialog& d) {
        d.show();
        return QTest::qWaitFor([&] { return !d.StatusText().isEmpty(); }, 20000);
    }

    CNetworkBackupDialog::Params m_params;
    BackupProgressSender m_previous;
    std::mutex m_lock;
    std::vector<int> m_commands;
};

const sim::RecordingStart kStart{2026, 12, 3, 14, 30, 5};

} // namespace

TEST_F(BackupDialog, AFinishedDownloadOffersPlay) {
    sim::SimOptions o;
    o.backupLimitBytes = 200 * 1024;
    StartDevice(o);
    CNetworkBackupDialog d(nullptr, m_params);
    ASSERT_TRUE(WaitForStatus(d));
    EXPECT_EQ(d.StatusText(), "Download process is finished");
    EXPECT_TRUE(d.PlayButton()->isVisible());
    EXPECT_EQ(d.CancelButton()->text(), "Exit");
    EXPECT_TRUE(ReadFile(m_params.path) == ExpectedSpan(0, kStart, 200 * 1024));
    {
        std::lock_guard lock(m_lock);
        EXPECT_EQ(m_commands, (std::vector<int>{1, 2, 3, 4}));
    }
    d.PlayButton()->click();
    EXPECT_EQ(d.result(), CNetworkBackupDialog::RESULT_PLAY);
}

// Exit cancels on the device only a download that did not finish, and only
// where the firmware knows the request; a finished download, also one that
// ended with its first block, sends nothing.
TEST_F(BackupDialog, ExitCancelsAnUnfinishedDownloadOnTheDeviceWhereTheFirmwareAllows) {
    const std::vector<sim::FaultSpec> busy = {{"/NetworkBk.cgi", sim::FaultKind::Busy, 0, 0}};
    struct Case {
        const char* what;
        std::vector<sim::FaultSpec> faults;
        int channel;
        const char* firmware;
        const char* status;
        bool play;
        bool cancelSent;
    };
    const Case cases[] = {
        {"busy", busy, 0, "1043", "Wait a monent and retry again.", false, true},
        {"busy, older firmware", busy, 0, "1042", "Wait a monent and retry again.", false, false},
        {"finished", {}, 0, "1043", "Download process is finished", true, false},
        {"end block first", {}, 20, "1043", "DVR doesn't contain the record data.", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimOptions o;
        o.backupLimitBytes = 100 * 1024;
        o.faults = c.faults;
        StartDevice(o);
        g_lpApp->str_FWVersion.Set(c.firmware);
        m_params.channel = c.channel;
        CNetworkBackupDialog d(nullptr, m_params);
        ASSERT_TRUE(WaitForStatus(d));
        EXPECT_EQ(d.StatusText(), c.status);
        EXPECT_EQ(d.PlayButton()->isVisible(), c.play);
        EXPECT_EQ(d.CancelButton()->text(), "Exit");
        d.CancelButton()->click();
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(m_device->WaitForRequest("/CancelNB.cgi", c.cancelSent ? 5000 : 300).has_value(),
                  c.cancelSent);
        m_device->Stop();
    }
}

// Cancel mid-download keeps what arrived under the backup's name and says so,
// with how much it holds.
TEST_F(BackupDialog, CancelMidDownloadTellsWhatTheFileHolds) {
    sim::SimOptions o;
    o.backupLimitBytes = 3u << 20;
    o.backupBytesPerSecond = 256 * 1024;
    StartDevice(o);
    m_params.sizeMB = 3;
    CNetworkBackupDialog d(nullptr, m_params);
    d.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(m_params.path).size() > 100 * 1024; }, 20000));
    d.CancelButton()->click();
    EXPECT_EQ(d.result(), 0);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    const std::string text = m_boxes.Texts()[0];
    EXPECT_NE(text.find(m_params.path), std::string::npos) << text;
    EXPECT_TRUE(text.find(" KB") != std::string::npos || text.find(" MB") != std::string::npos) << text;
    // The file keeps the start of the span, no more than was told.
    const std::string kept = ReadFile(m_params.path);
    EXPECT_GT(kept.size(), 100u * 1024);
    EXPECT_LT(kept.size(), 3u << 20);
    EXPECT_TRUE(ExpectedSpan(0, kStart, 3u << 20).compare(0, kept.size(), kept) == 0);

    // A download that ended on its own closes without a word.
    sim::SimOptions quick;
    quick.backupLimitBytes = 64 * 1024;
    m_device->Stop();
    StartDevice(quick);
    m_params.sizeMB = 1;
    CNetworkBackupDialog done(nullptr, m_params);
    ASSERT_TRUE(WaitForStatus(done));
    done.CancelButton()->click();
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
}

TEST_F(BackupDialog, ALongOutcomeIsWrappedInsideTheDialog) {
    sim::SimOptions o;
    o.faults = {{"/NetworkBk.cgi", sim::FaultKind::Busy, 0, 0}};
    StartDevice(o);
    CNetworkBackupDialog d(nullptr, m_params);
    ASSERT_TRUE(WaitForStatus(d));
    platform::PostMessage(d.Handle(), WM_POSTNBKSTATUS, uintptr_t(NetBackupStatus::BlockTooLong), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.StatusText().startsWith("The device sent a block"); }, 5000));
    const QImage shot = d.grab().toImage();
    auto inkIn = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(shot.pixel(x, y)) < 80)
                    return true;
        return false;
    };
    // Nothing reaches the right edge; the text goes on over the next line.
    EXPECT_FALSE(inkIn(shot.width() - 20, shot.width(), 0, d.PlayButton()->y()));
    EXPECT_TRUE(inkIn(25, shot.width() / 2, 40, 60));
}

TEST_F(BackupDialog, APlayerThatAcknowledgesFollowsTheDownload) {
    sim::SimOptions o;
    o.backupLimitBytes = 400 * 1024;
    o.backupBytesPerSecond = 800 * 1024; // half a second: the player answers long before the end
    StartDevice(o);
    CPlayerChannelServer player; // this process plays the player
    ASSERT_TRUE(player.Listen());
    player.SetNoticeStepKB(64);
    QSignalSpy data(&player, &CPlayerChannelServer::newData);
    QSignalSpy ended(&player, &CPlayerChannelServer::downloadEnded);
    g_lpApp->h_PlayerWindow = uintptr_t(::getpid());
    g_lpApp->dw_PlayerProcessID = DWORD(::getpid());

    CNetworkBackupDialog d(nullptr, m_params);
    ASSERT_TRUE(WaitForStatus(d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 10000));
    EXPECT_EQ(d.StatusText(), "Download process is finished");
    EXPECT_TRUE(g_lpApp->f_PlayerAcknowledged.load());
    EXPECT_EQ(g_lpApp->dw_PlayerNotifyStep.load(), 64u * 1024);
    EXPECT_FALSE(d.PlayButton()->isVisible()); // the player already shows the file
    uint64_t noticed = 0;
    for (const QList<QVariant>& args : data)
        noticed += args[0].toULongLong();
    EXPECT_EQ(ended[0][0].toUInt(), 0u);
    EXPECT_GT(data.count(), 0);
    EXPECT_EQ(noticed, ReadFile(m_params.path).size());

    // The player stops after the end: it no longer shows the file.
    platform::PostMessage(d.Handle(), int(WM_POSTPLAYERABORT), 0, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.PlayButton()->isVisible(); }, 5000));
    EXPECT_TRUE(d.PlayButton()->isEnabled());
}

TEST_F(BackupDialog, APlayerThatAnswersAfterTheEndLeavesPlayOffered) {
    sim::SimOptions o;
    o.backupLimitBytes = 200 * 1024;
    StartDevice(o);
    // A player is known but its answer comes only once the thread has told
    // the end (here: when the bar is hidden, just before the last status).
    g_lpApp->h_PlayerWindow = uintptr_t(::getpid());
    CNetworkBackupDialog d(nullptr, m_params);
    const platform::WindowHandle dialog = d.Handle();
    SetBackupProgressSender([dialog](int command, int) {
        if (command == 4)
            platform::PostMessage(dialog, int(WM_POSTPLAYERACK), 0, intptr_t(::getpid()));
    });
    ASSERT_TRUE(WaitForStatus(d));
    EXPECT_EQ(d.StatusText(), "Download process is finished");
    EXPECT_TRUE(g_lpApp->f_PlayerAcknowledged.load());
    // It was told neither the data nor the end: PLAY is the way to the file.
    EXPECT_TRUE(d.PlayButton()->isVisible());
    EXPECT_TRUE(d.PlayButton()->isEnabled());
}
