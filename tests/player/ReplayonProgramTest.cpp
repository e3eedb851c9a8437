// The real "Replayon" program, started the way the client starts it.
#include "QntBuilder.h"
#include "core/player/CPlayerChannel.h"
#include "core/player/PlayerLauncher.h"
#include "core/player/PlayerProtocol.h"
#include "core/player/RuntimeFolder.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QTest>

#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>

TEST(ReplayonProgram, StartsOnARecordingAndAnswersItsChannel) {
    qnttest::EnsureApplication();
    // QUENNET_BIN in the environment takes precedence over the build folder compiled into the
    // test. The program is then copied into a temporary program folder.
    const char* bin = std::getenv("QUENNET_BIN");
    if (!bin)
        bin = QUENNET_TEST_BIN_DIR;
    testsupport::TempProgramFolder home;
    std::filesystem::copy_file(std::string(bin) + "/Replayon", home.File("Replayon"));

    // Two JPEG frames, stamped 100 and 140 and closed at 140, give the player a short recording to
    // open.
    qnttest::Builder b;
    b.Add(qnttest::Jpeg(Qt::red), 100);
    b.Add(qnttest::Jpeg(Qt::blue), 140);
    b.Close(140);
    const std::string recording =
        home.Write("rec dir/ALARM_MJPEG_261214T093015_abcd.qnt", std::string(b.bytes.begin(), b.bytes.end()));

    int64_t pid = 0;
    // The FileAlone start returns the child's pid. That pid names the channel socket to connect to
    // and is the process that gets the signal below.
    ASSERT_TRUE(LaunchPlayerProgram(recording, PlayerStartMode::FileAlone, &pid));
    ASSERT_GT(pid, 0);
    CPlayerChannel channel;
    ASSERT_TRUE(channel.Connect(pid, 20000)) << "the player opened no channel";
    // Attach is posted with lParam 1. Its acknowledgement must carry the player's own pid back in
    // lParam.
    ASSERT_TRUE(channel.Post(WM_POSTPLAYERATTACH, 0, 1));
    PlayerMessage reply;
    ASSERT_EQ(channel.Receive(&reply, 20000), CPlayerChannel::Received);
    EXPECT_EQ(reply.message, WM_POSTPLAYERACK);
    EXPECT_EQ(reply.lParam, uint64_t(pid));
    EXPECT_EQ(reply.wParam, 0u); // the default step of 100 KB
    // None of these three posts is awaited. The only reply read after them is the one that follows
    // the signal.
    EXPECT_TRUE(channel.SendCopyData(COPYDATA_NEWFILE, recording));
    EXPECT_TRUE(channel.Post(WM_POSTPLAYERNEWDATA, 0, 4096));
    EXPECT_TRUE(channel.Post(WM_POSTPLAYEREND, 0, 0));

    // Ended by its operator (here a termination signal) it says goodbye and
    // removes its socket.
    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    // The first message read after SIGTERM must be the abort. So no other reply was queued in the
    // channel ahead of it.
    ASSERT_EQ(channel.Receive(&reply, 20000), CPlayerChannel::Received);
    EXPECT_EQ(reply.message, WM_POSTPLAYERABORT);
    const std::string socket = PlayerChannelPath(pid);
    // The channel path is derived from the pid. It is polled for up to 20000 ms, because the
    // player removes the socket only as it exits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !std::filesystem::exists(socket); }, 20000));
}
