/*
 * Tests the local stream-socket channel between a player's CPlayerChannelServer, which turns
 * incoming messages into Qt signals, and the CPlayerChannel client, which posts messages, sends
 * copy-data blocks and receives replies. Both ends run in the test process: the server listens,
 * and the client connects to the channel named after this process id. The Qt event loop must run,
 * through QSignalSpy::wait or QTest::qWaitFor, for the server to read and answer. Further tests
 * cover a peer that sends an impossible header, the same-user check on peer credentials, the
 * private runtime folder and an unconnected channel.
 */
#include "QntBuilder.h"
#include "core/net/PeerCredentials.h"
#include "core/player/CPlayerChannel.h"
#include "core/player/PlayerProtocol.h"
#include "core/player/RuntimeFolder.h"
#include "player/CPlayerChannelServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Each test gets a listening server and a client already connected to it; Listen must come first
// so that Connect finds the socket.
class PlayerChannel : public ::testing::Test {
  protected:
    void SetUp() override {
        qnttest::EnsureApplication();
        ASSERT_TRUE(m_server.Listen());
        ASSERT_TRUE(m_client.Connect(::getpid(), 2000));
    }
    // Runs the event loop until the server has taken count more messages.
    bool Pump(QSignalSpy& spy, int count = 1) { return spy.count() >= count || spy.wait(5000); }

    CPlayerChannelServer m_server;
    CPlayerChannel m_client;
};

} // namespace

TEST_F(PlayerChannel, AttachIsAnsweredWithTheNoticeStepAndThePlayersWindow) {
    // The notice step set here comes back in the acknowledgement's wParam, and lParam carries the
    // server's process id, which is this process.
    m_server.SetNoticeStepKB(64);
    ASSERT_TRUE(m_client.Post(WM_POSTPLAYERATTACH, 0, 7));
    PlayerMessage reply;
    CPlayerChannel::ReceiveResult r = CPlayerChannel::TimedOut;
    // Receive polls with a 10 ms limit inside qWaitFor so that the server's event loop runs
    // between polls; the lambda keeps the last result for the assertions.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (r = m_client.Receive(&reply, 10)) != CPlayerChannel::TimedOut; }, 5000));
    ASSERT_EQ(r, CPlayerChannel::Received);
    EXPECT_EQ(reply.message, WM_POSTPLAYERACK);
    EXPECT_EQ(reply.wParam, 64u);
    EXPECT_EQ(reply.lParam, uint64_t(::getpid()));
    EXPECT_EQ(m_server.AttachedPeers(), 1);

    // Closing the player tells the download that no more notices are wanted.
    m_server.SendAbortToAttached();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (r = m_client.Receive(&reply, 10)) != CPlayerChannel::TimedOut; }, 5000));
    EXPECT_EQ(reply.message, WM_POSTPLAYERABORT);
}

TEST_F(PlayerChannel, NoticesAndDataBlocksBecomeSignals) {
    QSignalSpy files(&m_server, &CPlayerChannelServer::newFile);
    QSignalSpy names(&m_server, &CPlayerChannelServer::mutexName);
    QSignalSpy data(&m_server, &CPlayerChannelServer::newData);
    QSignalSpy ended(&m_server, &CPlayerChannelServer::downloadEnded);
    QSignalSpy aborted(&m_server, &CPlayerChannelServer::downloadAborted);
    // Thirteen characters, 900 x characters and fourteen more make 927, a large path that still
    // fits one block, unlike the 1024-character one below.
    const std::string longPath = "/data/backup/" + std::string(900, 'x') + "/CH01_0002.dvr";
    ASSERT_TRUE(m_client.SendCopyData(COPYDATA_MUTEXNAME, "NETWORKBK_123456"));
    ASSERT_TRUE(m_client.SendCopyData(COPYDATA_NEWFILE, longPath));
    ASSERT_TRUE(m_client.Post(WM_POSTPLAYERNEWDATA, 0, 102400));
    ASSERT_TRUE(m_client.Post(WM_POSTPLAYEREND, 1, 0));
    // The abort is sent last, so waiting for its signal is taken as the point where the earlier
    // messages have all been delivered.
    ASSERT_TRUE(m_client.Post(WM_POSTPLAYERABORT, 0, PLAYER_ABORT_NETWORK_ERROR));
    ASSERT_TRUE(Pump(aborted));
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names[0][0].toString(), "NETWORKBK_123456");
    ASSERT_EQ(files.count(), 1);
    EXPECT_EQ(files[0][0].toString().toStdString(), longPath);
    EXPECT_EQ(data[0][0].toULongLong(), 102400u);
    EXPECT_EQ(ended[0][0].toUInt(), 1u);
    EXPECT_EQ(aborted[0][0].toUInt(), PLAYER_ABORT_NETWORK_ERROR);
    // A path that does not fit its block is not sent at all.
    EXPECT_FALSE(m_client.SendCopyData(COPYDATA_NEWFILE, std::string(1024, 'y')));
}

TEST_F(PlayerChannel, APeerSpeakingNonsenseIsDropped) {
    QSignalSpy files(&m_server, &CPlayerChannelServer::newFile);
    // A data block announced longer than any message carries.
    PlayerMessage m;
    ASSERT_TRUE(MakeCopyDataMessage(COPYDATA_NEWFILE, "/a", &m));
    std::vector<uint8_t> bytes = EncodePlayerMessage(m);
    // Bytes 16 and 17 of the encoded message are overwritten with 0xFF to make the announced
    // length impossible.
    bytes[16] = 0xFF, bytes[17] = 0xFF;
    // A second connection of the same user is served alongside.
    CPlayerChannel raw;
    ASSERT_TRUE(raw.Connect(::getpid(), 2000));
    ASSERT_TRUE(raw.Post(WM_POSTPLAYERNEWDATA, 0, 1)); // fine so far
    ASSERT_TRUE(m_client.SendCopyData(COPYDATA_NEWFILE, "/ok.qnt"));
    // The good client is still served while a second connection is open.
    ASSERT_TRUE(Pump(files));
    // The server closes a connection whose header is impossible.
    const std::string path = PlayerChannelPath(::getpid());
    // A raw socket bypasses CPlayerChannel so the broken bytes reach the server unchanged.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    char c;
    // recv returning 0 means the server closed its end; MSG_DONTWAIT keeps the poll from blocking
    // the event loop.
    bool closed = QTest::qWaitFor([&] { return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0; }, 5000);
    ::close(fd);
    EXPECT_TRUE(closed);
    // Only the good path produced a newFile signal; the broken message produced none.
    EXPECT_EQ(files.count(), 1);
}

TEST(PlayerChannelPeer, OnlyTheSameUserMayUseTheChannel) {
    PeerCredentials self;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // A connected socket pair in this process yields the credentials of the test itself.
    ASSERT_TRUE(GetPeerCredentials(pair[0], &self));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_EQ(self.uid, ::getuid());
    EXPECT_EQ(self.pid, int64_t(::getpid()));
    EXPECT_TRUE(IsPeerAllowed(self, ::getuid()));

    PeerCredentials foreign = self;
    foreign.uid = ::getuid() + 1;
    EXPECT_FALSE(IsPeerAllowed(foreign, ::getuid()));
    foreign.uid = 0;
    // A peer of user 0 is accepted only when the test itself runs as user 0, so being user 0 alone
    // does not pass.
    EXPECT_EQ(IsPeerAllowed(foreign, ::getuid()), ::getuid() == 0);
    PeerCredentials unknown;
    // Default PeerCredentials are refused.
    EXPECT_FALSE(IsPeerAllowed(unknown, ::getuid()));
}

TEST(PlayerChannelPeer, TheRuntimeFolderIsPrivateAndNoPlayerMeansNoChannel) {
    const std::string dir = GetRuntimeFolder();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(IsPrivateFolder(dir));
    // Process id 0 has no channel path.
    EXPECT_EQ(PlayerChannelPath(0), "");
    CPlayerChannel channel;
    EXPECT_FALSE(channel.Connect(999999999, 100)); // no such player: gives up after its time-out
    EXPECT_FALSE(channel.Post(WM_POSTPLAYERATTACH));
    PlayerMessage m;
    // After the failed connect, Post fails and Receive reports Closed instead of TimedOut.
    EXPECT_EQ(channel.Receive(&m, 10), CPlayerChannel::Closed);
}
