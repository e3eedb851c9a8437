/*
 * Exercises the network probes and reply helpers: building and checksumming an ICMP echo request,
 * pinging names, pulling a value out of a key=value reply, searching byte buffers, unpacking the
 * packed device record, connecting to the configured server over TCP and checking a requested
 * socket version. PingHost keeps state between calls, and LastEchoRequest exposes it, so the
 * loopback test compares two consecutive requests. The connection tests use the Listener helper
 * for a free loopback port that accepts connections and then refuses them once closed. The last
 * test swaps the global g_lpApp to reach the overloads that work on the application object, then
 * restores the old pointer.
 */
#include "core/net/NetworkProbes.h"
#include "core/config/CSettingRecord.h"
#include "core/media/MediaDecodeHelpers.h"
#include "core/net/PingHost.h"
#include "core/net/ReplyBufferSearch.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceInfoRecord.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

TEST(EchoRequest, LayoutAndChecksum) {
    BYTE request[kEchoRequestSize];
    BuildEchoRequest(request, 0x0102, 0x0304, 0xA1B2C3D4u);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    // Identifier 0x0102 and sequence 0x0304 are stored low byte first (02 01, then 04 03). The
    // value 0xA1B2C3D4 is stored low byte first in bytes 9 to 12, with byte 8 left zero.
    EXPECT_EQ(request[4], 0x02);
    EXPECT_EQ(request[5], 0x01);
    EXPECT_EQ(request[6], 0x04);
    EXPECT_EQ(request[7], 0x03);
    EXPECT_EQ(request[8], 0);
    EXPECT_EQ(request[9], 0xD4);
    EXPECT_EQ(request[12], 0xA1);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(request[13 + i], 32 + i);
    // Summing the whole request, stored checksum included, gives zero exactly when that checksum
    // is right.
    EXPECT_EQ(InternetChecksum(request, kEchoRequestSize), 0);
}

TEST(PingHostTest, UnresolvableNameGivesFalse) {
    EXPECT_FALSE(PingHost("no-such-host.invalid"));
    EXPECT_FALSE(PingHost(""));
    EXPECT_FALSE(PingHost(nullptr));
}

TEST(PingHostTest, LoopbackAnswersAndCountersGrow) {
    // Opening a raw ICMP socket often needs privileges, so the test skips instead of failing where
    // none can be opened.
    if (!CanOpenIcmpSocket())
        GTEST_SKIP() << "no ICMP socket can be opened here";
    ASSERT_TRUE(PingHost("127.0.0.1"));
    BYTE first[kEchoRequestSize];
    LastEchoRequest(first);
    // Identifier and sequence are read back low byte first, matching the layout checked above. The
    // WORD casts keep the +1 comparisons true if a counter wraps from 0xFFFF to 0.
    const WORD id1 = static_cast<WORD>(first[4] | (first[5] << 8));
    const WORD seq1 = static_cast<WORD>(first[6] | (first[7] << 8));
    EXPECT_EQ(InternetChecksum(first, kEchoRequestSize), 0);
    // A name resolves as well as an address does, and each ping moves both identifier and sequence
    // on by one.
    ASSERT_TRUE(PingHost("localhost"));
    BYTE second[kEchoRequestSize];
    LastEchoRequest(second);
    EXPECT_EQ(static_cast<WORD>(second[4] | (second[5] << 8)), static_cast<WORD>(id1 + 1));
    EXPECT_EQ(static_cast<WORD>(second[6] | (second[7] << 8)), static_cast<WORD>(seq1 + 1));
}

TEST(CopyValueAfterKeyTest, Cases) {
    char out[8];
    // The result is the index of the terminator in the text: ';' sits at 6 in "SID=12;" and at 8
    // in "A=1;SID=;".
    EXPECT_EQ(CopyValueAfterKey("SID=12;", out, sizeof(out), "SID=", ';'), 6);
    EXPECT_STREQ(out, "12");
    EXPECT_EQ(CopyValueAfterKey("A=1;SID=;", out, sizeof(out), "SID=", ';'), 8);
    EXPECT_STREQ(out, "");
    // -1 covers three cases. A missing key empties the output, a missing terminator leaves the
    // rest of the text in it, and a value too long for eight bytes keeps seven characters plus the
    // NUL.
    EXPECT_EQ(CopyValueAfterKey("A=1;", out, sizeof(out), "SID=", ';'), -1);
    EXPECT_STREQ(out, "");
    // No terminator: the copy stays within the text.
    EXPECT_EQ(CopyValueAfterKey("SID=123", out, sizeof(out), "SID=", ';'), -1);
    EXPECT_STREQ(out, "123");
    // Too long for the output: cut to fit and reported.
    EXPECT_EQ(CopyValueAfterKey("SID=0123456789;", out, sizeof(out), "SID=", ';'), -1);
    EXPECT_STREQ(out, "0123456");
}

TEST(PrepareOnlineUserReplyTest, OverwritesBinaryBytesBeforeTheKey) {
    // The explicit length 21 keeps the embedded zero byte in the string. Each of the three bytes
    // before the key becomes '0'.
    std::string reply("\x01\x00\x7F"
                      "online-user-num=3;",
                      21);
    std::vector<BYTE> bytes(reply.begin(), reply.end());
    PrepareOnlineUserReply(bytes.data(), static_cast<int>(bytes.size()));
    const std::string after(bytes.begin(), bytes.end());
    EXPECT_EQ(after, "000online-user-num=3;");

    // Text of 16 characters or more is left alone.
    std::string text = "0123456789abcdefonline-user-num=1;";
    std::vector<BYTE> plain(text.begin(), text.end());
    PrepareOnlineUserReply(plain.data(), static_cast<int>(plain.size()));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), text);

    // A buffer without the key is walked only within its length.
    std::vector<BYTE> binary(20, 0x00);
    // With no key anywhere, every one of the 20 bytes is turned into '0'.
    PrepareOnlineUserReply(binary.data(), 20);
    EXPECT_EQ(std::string(binary.begin(), binary.end()), std::string(20, '0'));
}

TEST(BufferSearch, FindEndMarkerAndString) {
    BYTE ten[10] = {};
    // FindEndMarker gives the index of the first 0xFF byte, or the length when there is none. With
    // markers at 3 and 7, the earlier one wins.
    EXPECT_EQ(FindEndMarker(ten, 10), 10);
    ten[3] = 0xFF;
    ten[7] = 0xFF;
    EXPECT_EQ(FindEndMarker(ten, 10), 3);

    const BYTE bytes[] = {'a', 'b', 'c', 'd', 'e'};
    const BYTE de[] = {'d', 'e'};
    const BYTE ab[] = {'a', 'b'};
    const BYTE xy[] = {'x', 'y'};
    // The result is the match offset. A needle that is not found, and a buffer shorter than the
    // needle, both give 0, the same as a match at the start.
    EXPECT_EQ(FindStringInBuffer(bytes, de, 5, 2), 3);
    EXPECT_EQ(FindStringInBuffer(bytes, ab, 5, 2), 0);
    EXPECT_EQ(FindStringInBuffer(bytes, xy, 5, 2), 0);
    EXPECT_EQ(FindStringInBuffer(bytes, de, 1, 2), 0);
}

TEST(DeviceInfoRecordTest, UnpacksTwelveFieldsAligned) {
    // Each packed byte holds its index plus one, so every field value shows its source offsets.
    // For example, dwWord[4] is packed bytes 16 to 19 read low byte first, byByte1 is packed byte
    // 26, and dwValue1 is packed bytes 27 to 30.
    BYTE packed[kPackedDeviceInfoSize];
    for (size_t i = 0; i < sizeof(packed); ++i)
        packed[i] = static_cast<BYTE>(i + 1);
    DeviceInfoRecord_Struct record{};
    ASSERT_TRUE(UnpackDeviceInfoRecord(packed, sizeof(packed), record));
    EXPECT_EQ(record.dwWord[0], 0x04030201u);
    EXPECT_EQ(record.dwWord[4], 0x14131211u);
    EXPECT_EQ(record.byBytes[0], 21);
    EXPECT_EQ(record.byBytes[5], 26);
    EXPECT_EQ(record.byByte1, 27);
    EXPECT_EQ(record.dwValue1, 0x1F1E1D1Cu);
    EXPECT_EQ(record.dwValue2, 0x23222120u);
    EXPECT_EQ(record.wValue[0], 0x2524);
    EXPECT_EQ(record.wValue[2], 0x2928);
    EXPECT_EQ(record.byByte2, 42);
    EXPECT_EQ(record.wValue4, 0x2C2B);
    EXPECT_EQ(record.byByte3, 45);
    // The firmware upgrade reads four version characters at bytes 8 to 11.
    BYTE area[48] = {};
    // The byte-array overload writes the same layout as the struct, compared over the first 48
    // bytes. The version bytes at 8 and 11 come straight from packed offsets 8 and 11.
    ASSERT_TRUE(UnpackDeviceInfoRecord(packed, sizeof(packed), area));
    EXPECT_EQ(0, std::memcmp(area, &record, sizeof(area)));
    EXPECT_EQ(area[8], 9);
    EXPECT_EQ(area[11], 12);
    EXPECT_EQ(area[28], 28); // the 32-bit word from packed offset 27, aligned

    DeviceInfoRecord_Struct untouched{};
    // A 44-byte input is one byte short of what the record needs, so it is refused and the record
    // keeps its zeroed contents.
    EXPECT_FALSE(UnpackDeviceInfoRecord(packed, 44, untouched));
    EXPECT_EQ(untouched.dwWord[0], 0u);
}

namespace {

// A listening TCP socket on an ephemeral loopback port.
class Listener {
  public:
    // The zeroed address leaves the port at 0, so bind lets the system pick a free one, and
    // getsockname reads the chosen port back.
    Listener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_fd, 4);
        socklen_t length = sizeof(address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { Close(); }
    // Resetting the descriptor to -1 keeps the destructor from closing it a second time after an
    // explicit Close.
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    WORD Port() const { return m_port; }

  private:
    int m_fd = -1;
    WORD m_port = 0;
};

} // namespace

TEST(DectectSocketConnectionTest, ConnectsToTheSettingsAddress) {
    Listener listener;
    CSettingRecord settings;
    settings.m_wWebPort = listener.Port();
    settings.m_strServerName = "127.0.0.1";
    // DectectSocketConnection connects to m_strServerName on m_wWebPort and accepts either a
    // numeric address or a resolvable name.
    EXPECT_TRUE(DectectSocketConnection(settings));
    settings.m_strServerName = "localhost";
    EXPECT_TRUE(DectectSocketConnection(settings));
    EXPECT_EQ(settings.m_strServerName, "localhost"); // the record keeps the name

    // An empty name, an unresolvable name and a port nobody listens on all give false.
    settings.m_strServerName.clear();
    EXPECT_FALSE(DectectSocketConnection(settings));
    settings.m_strServerName = "no-such-host.invalid";
    EXPECT_FALSE(DectectSocketConnection(settings));
    listener.Close();
    settings.m_strServerName = "127.0.0.1";
    EXPECT_FALSE(DectectSocketConnection(settings));
}

TEST(InitWindowsSocketsTest, OnlyTheExactVersionCounts) {
    const struct {
        BYTE major, minor;
        BOOL ok;
    } cases[] = {{1, 1, TRUE},  {2, 2, TRUE},  {1, 0, TRUE}, {2, 0, TRUE},
                 {0, 9, FALSE}, {2, 3, FALSE}, {3, 0, FALSE}};
    // Versions 1.0, 1.1, 2.0 and 2.2 are accepted, while 0.9, 2.3 and 3.0 are refused. The
    // streamed numbers identify a failing case.
    for (const auto& c : cases)
        EXPECT_EQ(InitWindowsSockets(c.major, c.minor), c.ok) << int(c.major) << "." << int(c.minor);
}

TEST(SystemObjectProbes, UseTheSystemObjectWhenThereIsOne) {
    BYTE packed[kPackedDeviceInfoSize] = {};
    packed[8] = '1';
    packed[11] = '4';
    App_Struct* saved = g_lpApp;
    // With g_lpApp null, both overloads that take no target give false.
    g_lpApp = nullptr;
    EXPECT_FALSE(UnpackDeviceInfoRecord(packed, sizeof(packed)));
    EXPECT_FALSE(DectectSocketConnection());

    auto app = std::make_unique<App_Struct>();
    // Once g_lpApp is set, the unpack writes into the application's m_DeviceInfoRecord and the
    // connection check reads host and port from its CSettingINI.
    g_lpApp = app.get();
    EXPECT_TRUE(UnpackDeviceInfoRecord(packed, sizeof(packed)));
    EXPECT_EQ(app->m_DeviceInfoRecord[8], '1');
    EXPECT_EQ(app->m_DeviceInfoRecord[11], '4');
    Listener listener;
    app->CSettingINI.m_strServerName = "127.0.0.1";
    app->CSettingINI.m_wWebPort = listener.Port();
    EXPECT_TRUE(DectectSocketConnection());
    // The checks above are EXPECTs, not ASSERTs, so this line is reached even when one fails, and
    // later tests see the original pointer.
    g_lpApp = saved;
}
