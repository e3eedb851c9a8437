#include "settings/backup/CNetworkBackupDialog.h"
#include "core/player/PlayerProtocol.h"
#include "core/player/RuntimeFolder.h"
#include "player/CPlayerChannelServer.h"
#include "services/backup/BackupTestSupport.h"
#include "settings/backup/BackupProgress.h"
#include "support/FileSizeLimit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <filesystem>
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
        {"busy", busy, 0, "1043", "Wait a monent and retry again. CH01_0001.dvr is empty.", false, true},
        {"busy, older firmware", busy, 0, "1042", "Wait a monent and retry again. CH01_0001.dvr is empty.",
         false, false},
        {"finished", {}, 0, "1043", "Download process is finished", true, false},
        {"end block first",
         {},
         20,
         "1043",
         "DVR doesn't contain the record data. CH01_0001.dvr is empty.",
         false,
         false},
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

// A download that fails says what its file holds, or that the empty file the
// page made for it was removed; the dialog grows to show the whole text.
TEST_F(BackupDialog, AFailedDownloadSaysWhatItsFileHolds) {
    struct Case {
        const char* what;
        std::vector<sim::FaultSpec> faults;
        rlim_t room; // what the disk takes; 0: no limit
        bool createdFile;
        const char* status;
        bool fileStays;
    };
    const std::vector<sim::FaultSpec> busy = {{"/NetworkBk.cgi", sim::FaultKind::Busy, 0, 0}};
    const Case cases[] = {
        {"dropped",
         {{"/NetworkBk.cgi", sim::FaultKind::Close, 100000, 0}},
         0,
         true,
         "Download file is failed! CH01_0001.dvr holds only the 98 KB received before the failure.",
         true},
        {"full disk",
         {},
         200 * 1024,
         true,
         "The backup file could not be written (File too large). CH01_0001.dvr holds only the 200 KB "
         "received "
         "before the failure.",
         true},
        {"busy", busy, 0, true, "Wait a monent and retry again. The empty file CH01_0001.dvr was removed.",
         false},
        {"busy, into a file that was there", busy, 0, false,
         "Wait a monent and retry again. CH01_0001.dvr is empty.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimOptions o;
        o.backupLimitBytes = 600 * 1024;
        o.faults = c.faults;
        StartDevice(o);
        m_home.Write("backup/CH01_0001.dvr", "");
        m_params.createdFile = c.createdFile;
        CNetworkBackupDialog d(nullptr, m_params);
        {
            std::unique_ptr<testsupport::FileSizeLimit> full;
            if (c.room)
                full = std::make_unique<testsupport::FileSizeLimit>(c.room);
            ASSERT_TRUE(WaitForStatus(d));
        }
        EXPECT_EQ(d.StatusText().toStdString(), c.status);
        EXPECT_EQ(d.CancelButton()->text(), "Exit");
        EXPECT_FALSE(d.PlayButton()->isVisible());
        EXPECT_EQ(std::filesystem::exists(m_params.path), c.fileStays);

        d.CancelButton()->click();
        m_device->Stop();
    }
}

// Exit right after a failure, while the download's thread still winds up
// (here: held in its last progress command), cancels nothing and tells of
// no cancel.
TEST_F(BackupDialog, ExitRightAfterAFailureTellsOfNoCancel) {
    sim::SimOptions o;
    o.backupLimitBytes = 400000;
    o.faults = {{"/NetworkBk.cgi", sim::FaultKind::Close, 100000, 0}};
    StartDevice(o);
    std::atomic<bool> exited{false};
    SetBackupProgressSender([&](int command, int) {
        if (command == 4)
            backuptest::WaitFor([&] { return exited.load(); });
    });
    CNetworkBackupDialog d(nullptr, m_params);
    ASSERT_TRUE(WaitForStatus(d));
    d.CancelButton()->click();
    exited = true;
    EXPECT_EQ(d.StatusText().toStdString(),
              "Download file is failed! CH01_0001.dvr holds only the 98 KB received before the failure.");
    EXPECT_TRUE(m_boxes.Texts().empty()) << testing::PrintToString(m_boxes.Texts());
}

// A failure told at more length than the dialog has room for (a disk that
// filled up, with what the file holds) makes the dialog taller: every line of
// the text shows, above the buttons.
TEST_F(BackupDialog, ATextLongerThanTheDialogMakesItTaller) {
    sim::SimOptions o;
    o.backupLimitBytes = 400000;
    o.faults = {{"/NetworkBk.cgi", sim::FaultKind::Close, 100000, 0}};
    StartDevice(o);
    CNetworkBackupDialog d(nullptr, m_params);
    ASSERT_TRUE(WaitForStatus(d));
    const int height = d.height();
    platform::PostMessage(d.Handle(), WM_POSTNBKSTATUS, uintptr_t(NetBackupStatus::FileFailed), ENOSPC);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.StatusText().startsWith("The backup file"); }, 5000));
    EXPECT_EQ(d.StatusText().toStdString(),
              "The backup file could not be written (No space left on device). "
              "CH01_0001.dvr holds only the 98 KB received before the failure.");
    // The same text drawn alone, as the dialog draws it, on a page without end.
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(18);
    const int textWidth = d.width() - 50;
    QImage alone(textWidth, 1000, QImage::Format_RGB32);
    alone.fill(d.palette().color(QPalette::Window));
    {
        QPainter painter(&alone);
        painter.setFont(font);
        painter.drawText(alone.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, d.StatusText());
    }
    auto ink = [](const QImage& image, const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 80;
        return dark;
    };
    const int spacing = QFontMetrics(font).lineSpacing();
    const int lines = QFontMetrics(font)
                          .boundingRect(alone.rect(), Qt::AlignLeft | Qt::TextWordWrap, d.StatusText())
                          .height() /
                      spacing;
    ASSERT_GE(lines, 4) << "the text fits the dialog as it opened";
    EXPECT_GT(d.height(), height);
    // Line by line, the dialog shows all the ink of the text, above the buttons.
    const QImage shot = d.grab().toImage();
    for (int line = 0; line < lines; ++line) {
        SCOPED_TRACE(line);
        const int needed = ink(alone, QRect(0, line * spacing, textWidth, spacing));
        const QRect band = QRect(25, 12 + line * spacing, textWidth, spacing)
                               .intersected(QRect(0, 0, shot.width(), d.CancelButton()->y()));
        const int shown = band.isEmpty() ? 0 : ink(shot, band);
        EXPECT_GE(shown, needed * 97 / 100);
        EXPECT_LE(shown, needed * 103 / 100);
    }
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
