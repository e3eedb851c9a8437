#include "services/backup/BlockStreamReader.h"
#include "BackupTestSupport.h"
#include "core/net/CBlockingSocket.h"
#include "core/net/DeviceAddress.h"
#include "services/backup/NetBackupProtocol.h"

#include <sys/socket.h>

namespace {

class BlockReader : public backuptest::BackupFixture {};

} // namespace

// Whatever the receives are cut to, every header and block is taken whole
// and in order: sizes that split headers and blocks at every offset, ones
// around a block's length, and a large one that holds many blocks.
TEST_F(BlockReader, BlocksSplitAcrossReceivesAtAnyByteComeOutWhole) {
    const uint32_t limit = 12 * 1024;
    sim::SimOptions options;
    options.backupLimitBytes = limit;
    StartDevice(options);
    const std::string expected = backuptest::ExpectedSpan(0, {2026, 12, 3, 14, 30, 5}, limit);
    const size_t longest = NETBK_BLOCK_BUFFER_SIZE;
    for (const size_t chunk : {size_t(1), size_t(3), size_t(7), size_t(8), size_t(9), longest - 1, longest,
                               longest + 8, longest + 9, 2 * longest + 5, size_t(64 * 1024)}) {
        SCOPED_TRACE(chunk);
        CBlockingSocket socket;
        socket.Create(SOCK_STREAM);
        socket.Connect(netaddr::Resolve("127.0.0.1", m_device->Port()));
        const std::string request =
            BuildNetworkBackupRequest({GetSessionID(), 2026, 12, 3, 14, 30, 5, 0, 0, 1}, "127.0.0.1");
        ASSERT_EQ(socket.Write(request.data(), int(request.size()), 5), int(request.size()));
        BlockStreamReader reader(socket, chunk, longest, 5);
        std::string data;
        int skipped = 0;
        for (;;) {
            const uint8_t* header = nullptr;
            ASSERT_TRUE(reader.Take(NETBK_HEADER_SIZE, &header));
            const std::span<const uint8_t, NETBK_HEADER_SIZE> bytes(header, NETBK_HEADER_SIZE);
            const NetBackupBlock kind = ClassifyBlock(bytes, data.empty());
            if (kind == NetBackupBlock::End)
                break;
            if (kind == NetBackupBlock::Skip) {
                ++skipped;
                continue;
            }
            ASSERT_EQ(kind, NetBackupBlock::Data);
            const uint32_t length = ParseBlockHeader(bytes).dwLength;
            const uint8_t* block = nullptr;
            ASSERT_TRUE(reader.Take(length, &block));
            data.append(reinterpret_cast<const char*>(block), length);
        }
        EXPECT_EQ(skipped, 1);
        EXPECT_TRUE(data == expected) << data.size() << " bytes against " << expected.size();
        // The device closed after the end: nothing more, and no take past the longest.
        const uint8_t* more = nullptr;
        EXPECT_FALSE(reader.Take(1, &more));
        EXPECT_FALSE(reader.Take(longest + 1, &more));
        socket.Cleanup();
    }
}
