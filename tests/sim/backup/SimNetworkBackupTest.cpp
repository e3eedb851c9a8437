/*
 * Tests of the network backup. They walk a recording span's bytes record by record against the
 * test picture encoder. Over real sockets they check that only one backup runs at a time and that
 * cancel ends it. They also check the command-line size and pace options and which fault specs may
 * target the backup request.
 */
#include "../SimTestClient.h"
#include "sim/DevsimCommandLine.h"
#include "sim/FaultPlan.h"
#include "sim/TestPicture.h"
#include "sim/backup/RecordingSpan.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Builds the backup request for one channel with a fixed start time and no Content-Length.
std::string BackupHead(const std::string& session, int channel) {
    return "GET /NetworkBk.cgi?Cookie=" + session +
           "&Year=2026&Month=12&Day=3&Hour=14&Minute=30&Second=5&Num=0&CH=" + std::to_string(channel) +
           "&Size=3 HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw/r/nAccept-Encoding: "
           "gzip, deflate\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n";
}

// Little-endian 32-bit read at `at`. For example, 00 08 00 00 gives 2048.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

} // namespace

// The span's pictures are made once a period and reused: each record still
// carries its own frame's picture, for a channel whose frames are offset and
// a span longer than the period.
TEST(SimNetworkBackup, EachRecordOfASpanCarriesItsFramesPicture) {
    const int channel = 1;
    // Next appends the span's bytes until it returns false, leaving the whole recording in bytes.
    sim::RecordingSpan span(channel, {2026, 12, 3, 14, 30, 5}, 1300 * 1024);
    std::vector<uint8_t> bytes;
    while (span.Next(bytes)) {
    }
    sim::TestPictureEncoder encoder;
    const size_t headerSize = 0x5A, recordHeadSize = 31;
    // The last 4 bytes hold the record count. Before them sits an index of count 8-byte entries,
    // each starting with its record's offset.
    const uint32_t count = U32(bytes, bytes.size() - 4);
    // The count must pass the picture period by more than the channel's offset of 40, so both
    // reuse and offset are exercised.
    ASSERT_GT(count, sim::kFlatPicturePeriod + 40);
    size_t at = headerSize;
    for (uint32_t frame = 0; frame < count; ++frame) {
        // Entry i sits at size − 4 − 8 × (count − i).
        ASSERT_EQ(U32(bytes, bytes.size() - 4 - 8 * size_t(count - frame)), at) << frame; // the index
        ASSERT_EQ(U32(bytes, at + 4), frame + 1);
        const uint32_t length = U32(bytes, at + 8);
        const std::vector<uint8_t> picture(bytes.begin() + long(at + recordHeadSize),
                                           bytes.begin() + long(at + recordHeadSize + length));
        // The expected picture index is the frame plus 40 per channel, which is 41 for the first
        // record of channel 1.
        ASSERT_TRUE(picture == encoder.Encode(sim::RecordingSpan::kWidth, sim::RecordingSpan::kHeight,
                                              frame + channel * 40, 60))
            << frame;
        at += recordHeadSize + length;
    }
    // The records, then the index, then the count must fill the buffer exactly.
    EXPECT_EQ(at + 8 * size_t(count) + 4, bytes.size());
}

// One backup at a time: a second is told busy, and "/CancelNB.cgi" of the
// session stops the running one.
TEST(SimNetworkBackup, BusyWhileOneRunsAndCancelStopsIt) {
    sim::SimOptions o;
    // A slow pace keeps the first backup running while the second request arrives.
    o.backupBytesPerSecond = 256 * 1024;
    sim::DeviceSimulator device(o);
    ASSERT_TRUE(device.Start());
    const std::string session = simtest::Login(device.Port());
    ASSERT_FALSE(session.empty());

    const int first = simtest::Connect(device.Port());
    ASSERT_TRUE(simtest::SendBytes(first, BackupHead(session, 0)));
    // Waits for one block: an 8-byte head (length, then a code) followed by 2048 data bytes.
    const std::vector<uint8_t> start = simtest::ReadAtLeast(first, 8 + 2048, 5000);
    ASSERT_GE(start.size(), 8u + 2048u);
    EXPECT_EQ(U32(start, 0), 2048u); // a full data block of the recording
    EXPECT_EQ(U32(start, 4), 3u);
    EXPECT_EQ(start[8] | start[9] << 8, 0x5A51); // it starts with a recording's header

    const int second = simtest::Connect(device.Port());
    ASSERT_TRUE(simtest::SendBytes(second, BackupHead(session, 1)));
    bool closed = false;
    const std::vector<uint8_t> busy = simtest::ReadAll(second, 5000, &closed);
    // The refusal is only an 8-byte head with 6 in its second word, followed by a close.
    ASSERT_EQ(busy.size(), 8u);
    EXPECT_EQ(U32(busy, 4), 6u);
    EXPECT_TRUE(closed);
    ::close(second);

    EXPECT_EQ(simtest::Exchange(device.Port(), "/CancelNB.cgi?Cookie=" + session).status, 200);
    const std::vector<uint8_t> rest = simtest::ReadAll(first, 5000, &closed);
    EXPECT_TRUE(closed);
    // 3u << 20 is 3145728 bytes.
    EXPECT_LT(start.size() + rest.size(), size_t(3u << 20)); // stopped long before the end
    ::close(first);
}

TEST(SimNetworkBackup, CommandLineSetsSizeAndPace) {
    const sim::DevsimCommandLine cl =
        sim::ParseDevsimCommandLine({"--backup-size", "1048576", "--backup-pace", "65536"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.options.backupLimitBytes, 1048576u);
    EXPECT_EQ(cl.options.backupBytesPerSecond, 65536u);
}

TEST(SimNetworkBackup, TheBackupFaultsBendOnlyTheBackupRequest) {
    const auto drop = sim::ParseFaultSpec("/NetworkBk.cgi:close=5000");
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->kind, sim::FaultKind::Close);
    EXPECT_EQ(drop->value, 5000);
    EXPECT_TRUE(sim::ParseFaultSpec("/NetworkBk.cgi:busy"));
    // A fault spec that names the login path or the "*" wildcard is refused.
    EXPECT_FALSE(sim::ParseFaultSpec("/Login.cgi:busy"));
    EXPECT_FALSE(sim::ParseFaultSpec("*:close"));
}
