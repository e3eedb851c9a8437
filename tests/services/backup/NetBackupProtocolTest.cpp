/*
 * Checks the network backup helpers with fixed inputs. The helpers sort block headers, read and
 * write a header, turn received bytes into a percentage of the asked size, and build the request
 * text. They also name backup files. The request text is compared byte for byte, and session ids
 * that would change its shape give an empty string. The free-name search is run against a
 * temporary folder and against a predicate that reports every name as taken, counting the names it
 * is asked.
 */
#include "services/backup/NetBackupProtocol.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

using Bytes = std::array<uint8_t, 8>;

// Headers as the device sends them: u32 length, then u32 type, little-endian.
TEST(NetBackupProtocol, BlockHeadersAreCheckedBeforeAnyRead) {
    // One header with whether it is the stream's first, and the kind it must be sorted into.
    struct Case {
        Bytes header;
        bool first;
        NetBackupBlock kind;
    };
    // Example: bytes 00 08 00 00 read little-endian give length 0x800 = 2048. That is still Data,
    // while 01 08 (2049) is TooLong, so 2048 is the longest data block.
    const Case cases[] = {
        {{0x00, 0x08, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}, true, NetBackupBlock::Data}, // 2048 bytes
        {{0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}, false, NetBackupBlock::Data},
        {{0x01, 0x08, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}, false, NetBackupBlock::TooLong}, // 2049
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00}, false, NetBackupBlock::TooLong},
        {{0x00, 0x08, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01}, false, NetBackupBlock::Skip}, // type 0x01000003
        {{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, false, NetBackupBlock::End},
        {{0x4D, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00}, true, NetBackupBlock::Busy},
        {{0xF4, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}, false, NetBackupBlock::Skip},
        {{'H', 'T', 'T', 'P', '/', '1', '.', '1'}, true, NetBackupBlock::Refused},
        {{'H', 'T', 'T', 'P', '/', '1', '.', '1'}, false, NetBackupBlock::Skip}, // only a reply's first bytes
    };
    // Printing the expected kind on failure identifies the row.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyBlock(c.header, c.first), c.kind) << int(c.kind);
    // Length bytes 04 03 02 01 read little-endian give 0x01020304.
    const Bytes bytes = {0x04, 0x03, 0x02, 0x01, 0x03, 0x00, 0x00, 0x00};
    const NETBK_BLOCK_HEADER h = ParseBlockHeader(bytes);
    EXPECT_EQ(h.dwLength, 0x01020304u);
    EXPECT_EQ(h.dwType, 3u);
    // The simulator's encoder writes the same bytes.
    Bytes encoded{};
    // Encoding the parsed values must give back the same eight bytes.
    EncodeBlockHeader({0x01020304, 3}, encoded.data());
    EXPECT_EQ(encoded, bytes);
}

TEST(NetBackupProtocol, PercentOfTheAskedSize) {
    // The second argument is the asked size in MB. Example: 5 × 1048576 bytes × 100 / (500 ×
    // 1048576) = 1, one byte less rounds down to 0, and an asked size of 0 gives 0.
    EXPECT_EQ(BackupPercent(1048576, 1), 100);
    EXPECT_EQ(BackupPercent(5 * 1048576 - 1, 500), 0);
    EXPECT_EQ(BackupPercent(5 * 1048576, 500), 1);
    EXPECT_EQ(BackupPercent(3 * 1048576, 1), 100); // more than asked: still 100
    EXPECT_EQ(BackupPercent(1000, 0), 0);
}

TEST(NetBackupProtocol, TheRequestTheDeviceHasAlwaysBeenSent) {
    // Session, year, month, day, hour, minute, second, then Num, CH and Size, in the order they
    // appear in the URL.
    NetBackupQuery q{"A1b2C3", 2026, 12, 3, 4, 5, 6, 9, 0, 25};
    // The whole text is compared, so any change to a header line or its spacing fails here.
    EXPECT_EQ(
        BuildNetworkBackupRequest(q, "192.0.2.7"),
        "GET "
        "/NetworkBk.cgi?Cookie=A1b2C3&Year=2026&Month=12&Day=3&Hour=4&Minute=5&Second=6&Num=9&CH=0&Size=25 "
        "HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw/r/nAccept-Encoding: gzip, deflate\r\n"
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
        "Host: 192.0.2.7\r\nConnection: Keep-Alive\r\n\r\n");
    // An empty session still produces the Cookie parameter, with nothing after the equals sign.
    q.sessionId.clear(); // sent also when empty
    EXPECT_NE(BuildNetworkBackupRequest(q, "192.0.2.7").find("?Cookie=&Year="), std::string::npos);
    // A 63-character session id is still accepted.
    q.sessionId = std::string(63, 'S');
    EXPECT_FALSE(BuildNetworkBackupRequest(q, "192.0.2.7").empty());
    // A session id holding '&', a space, CR LF or '#' makes the builder return an empty string
    // instead of a request.
    for (const char* bad : {"a&Size=500", "a b", "a\r\nX: y", "a#b"}) {
        q.sessionId = bad;
        EXPECT_EQ(BuildNetworkBackupRequest(q, "192.0.2.7"), "") << bad;
    }
}

TEST(NetBackupProtocol, TheNextFreeBackupName) {
    // The channel is written with two digits and the index with four.
    EXPECT_EQ(BackupFileName("/b", 2, 3), "/b/CH02_0003.dvr");
    EXPECT_EQ(TempBackupFileName("/b", 16), "/b/CH16_Temp.dvr");
    EXPECT_EQ(WithoutTrailingSlash("/home/op/Backup/"), "/home/op/Backup");
    EXPECT_EQ(WithoutTrailingSlash("/home/op/Backup"), "/home/op/Backup");

    testsupport::TempProgramFolder home;
    const std::string folder = home.Path() + "/Backup";
    home.Write("Backup/CH02_0001.dvr", "x");
    home.Write("Backup/CH02_0002.dvr", "x");
    home.Write("Backup/CH01_0001.dvr", "x");
    // Each channel takes its own first unused index. CH01's files do not move CH02's count, and
    // CH03 with no files starts at 0001.
    EXPECT_EQ(NextBackupFileName(folder, 2, BackupFileExists), folder + "/CH02_0003.dvr");
    EXPECT_EQ(NextBackupFileName(folder, 1, BackupFileExists), folder + "/CH01_0002.dvr");
    EXPECT_EQ(NextBackupFileName(folder, 3, BackupFileExists), folder + "/CH03_0001.dvr");

    // The predicate claims every name exists and records each one it is asked.
    std::set<std::string> asked;
    EXPECT_EQ(NextBackupFileName("/b", 1,
                                 [&](const std::string& p) {
                                     asked.insert(p);
                                     return true;
                                 }),
              "/b/CH01_Temp.dvr");
    // Names 0001 through 9999 are each asked once before the search falls back to the Temp name.
    EXPECT_EQ(asked.size(), 9999u);
}
