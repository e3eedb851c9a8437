/*
 * Tests ParseQntHeader and ScanQntRecords on recordings built with qnttest::Builder. The header
 * parser either fills a QntFileHeader or refuses bytes whose fixed fields or length do not match.
 * The scanner walks records from a given offset and returns each whole record as a QntFrame, plus
 * a status and the nextOffset where the walk stopped. Complete means the closing index was
 * reached, Incomplete that the bytes ran out, and Damaged that a record head failed its checks; a
 * later scan from nextOffset carries on from there.
 */
#include "player/QntReader.h"
#include "QntBuilder.h"

#include <gtest/gtest.h>

using qnttest::Builder;

namespace {
// Payload bytes count up from seed and wrap at 256, so the payloads of different records differ.
std::vector<uint8_t> Payload(size_t n, uint8_t seed) {
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = uint8_t(seed + i);
    return p;
}
} // namespace

TEST(QntReader, HeaderFieldsAndUserNameOfSixteenBytesWithoutTerminator) {
    Builder b(1, "operator-number-one-xx");
    QntFileHeader h;
    ASSERT_TRUE(ParseQntHeader(b.bytes, &h));
    EXPECT_EQ(h.model, "K32R");
    EXPECT_EQ(h.created.year, 2026);
    EXPECT_EQ(h.created.day, 14);
    EXPECT_EQ(h.created.second, 15);
    EXPECT_EQ(h.kind, 1);
    // Twenty-two characters were given; only the first 16 fill the field, with no terminator.
    EXPECT_EQ(h.userName, "operator-number-");
    EXPECT_EQ(h.deviceAddress[0], 10);
    EXPECT_EQ(h.deviceAddress[3], 2);
}

TEST(QntReader, RefusesWhatIsNoRecordingHeader) {
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
        size_t cut;
    };
    // "short" writes 0x51 back into byte 0, where the builder already put it, so only the cut to
    // 0x59 bytes, one short of the 0x5A-byte header, makes that case fail.
    const Case cases[] = {{"magic", 0, 0x00, 0},
                          {"header length", 2, 80, 0},
                          {"closing word", 0x58, 0x00, 0},
                          {"short", 0, 0x51, 0x59}};
    for (const Case& c : cases) {
        Builder b;
        b.bytes[c.at] = c.value;
        if (c.cut)
            b.bytes.resize(c.cut);
        QntFileHeader h;
        EXPECT_FALSE(ParseQntHeader(b.bytes, &h)) << c.name;
    }
}

TEST(QntReader, ReadsPlainAndVideoLossRecordsUpToTheClosingIndex) {
    Builder b;
    b.Add(Payload(100, 1), 1000);
    const size_t second = b.Add(Payload(7, 2), 1040, true, 320, 240);
    b.Add(Payload(1, 3), 1080);
    b.Close(1080);
    const QntScan scan = ScanQntRecords(b.bytes, QNT_RECORDS_OFFSET);
    ASSERT_EQ(scan.frames.size(), 3u);
    EXPECT_EQ(scan.status, QntStatus::Complete);
    // The first record starts right after the header, and its payload starts after the 31-byte
    // head.
    EXPECT_EQ(scan.frames[0].payloadOffset, QNT_RECORDS_OFFSET + 31);
    EXPECT_EQ(scan.frames[0].payloadLength, 100u);
    EXPECT_EQ(scan.frames[1].payloadOffset, second + 32); // the video-loss byte makes the head 32 bytes
    EXPECT_TRUE(scan.frames[1].videoLoss);
    EXPECT_EQ(scan.frames[1].width, 320);
    EXPECT_EQ(scan.frames[1].recordNumber, 2u);
    EXPECT_EQ(scan.frames[2].timeValue, 1080u);
    EXPECT_EQ(scan.frames[2].channel, 3);
    // nextOffset stops at the closing index, which is three entries of eight bytes plus the
    // four-byte count, 28 bytes before the end.
    EXPECT_EQ(scan.nextOffset, b.bytes.size() - (3 * 8 + 4));
}

// A file being written ends anywhere; every cut gives the whole records
// before it, never a record that runs past the bytes.
TEST(QntReader, EveryCutOfAGrowingFileGivesOnlyWholeRecords) {
    Builder b;
    b.Add(Payload(40, 1), 10);
    b.Add(Payload(30, 2), 20, true);
    const size_t end = b.bytes.size();
    // Every length from the start of the records to one byte short of the whole is tried; with no
    // closing index, each scan is Incomplete.
    for (size_t cut = QNT_RECORDS_OFFSET; cut < end; ++cut) {
        std::span<const uint8_t> part(b.bytes.data(), cut);
        const QntScan scan = ScanQntRecords(part, QNT_RECORDS_OFFSET);
        EXPECT_EQ(scan.status, QntStatus::Incomplete) << cut;
        for (const QntFrame& f : scan.frames)
            EXPECT_LE(f.payloadOffset + f.payloadLength, cut);
        // The first record needs its 31-byte head and 40 payload bytes; the second, with a 32-byte
        // head and 30 bytes, is never whole before end.
        const size_t whole = cut >= QNT_RECORDS_OFFSET + 31 + 40 ? 1 : 0;
        EXPECT_EQ(scan.frames.size(), whole) << cut;
        // A later scan from where this one stopped finds the rest.
        const QntScan rest = ScanQntRecords(b.bytes, scan.nextOffset);
        EXPECT_EQ(scan.frames.size() + rest.frames.size(), 2u) << cut;
    }
}

TEST(QntReader, StopsAtADamagedRecordKeepingTheOnesBefore) {
    struct Case {
        const char* name;
        size_t offsetInRecord; // of the second record
        uint8_t value;
    };
    // Offsets within a plain 31-byte head: 0 the flag word, 22 the byte 5, 23 the word 0x5A51, 25
    // the position word 29 (30 is wrong for a plain record), 27 the sum and 29 the closing 0xFFFF.
    const Case cases[] = {{"sum", 27, 0x00},    {"magic", 23, 0x00},    {"terminator", 29, 0x00},
                          {"position", 25, 30}, {"flag word", 0, 0x00}, {"five", 22, 6}};
    for (const Case& c : cases) {
        Builder b;
        b.Add(Payload(10, 1), 10);
        const size_t second = b.Add(Payload(10, 2), 20);
        b.Add(Payload(10, 3), 30);
        b.Close(30);
        b.bytes[second + c.offsetInRecord] = c.value;
        const QntScan scan = ScanQntRecords(b.bytes, QNT_RECORDS_OFFSET);
        EXPECT_EQ(scan.frames.size(), 1u) << c.name;
        EXPECT_EQ(scan.status, QntStatus::Damaged) << c.name;
        // The scan stops at the start of the damaged record, so the third, intact record is never
        // reached.
        EXPECT_EQ(scan.nextOffset, second) << c.name;
    }
}

TEST(QntReader, APayloadLengthPastTheEndIsNeverTaken) {
    Builder b;
    const size_t at = b.Add(Payload(10, 1), 10);
    qnttest::PutU32(b.bytes, at + 8, 0xFFFFFFF0u); // the sum covers the length: fix it up
    uint32_t sum = 0;
    // Re-summing the first 27 head bytes leaves the length as the only wrong field.
    for (size_t i = 0; i < 27; ++i)
        sum += b.bytes[at + i];
    qnttest::PutU16(b.bytes, at + 27, uint16_t(sum));
    const QntScan scan = ScanQntRecords(b.bytes, QNT_RECORDS_OFFSET);
    EXPECT_TRUE(scan.frames.empty());
    // A length past the end is treated as bytes still to come, Incomplete rather than Damaged, and
    // no frame is returned for it.
    EXPECT_EQ(scan.status, QntStatus::Incomplete);
    // A start offset beyond the data yields no frames.
    EXPECT_TRUE(ScanQntRecords(b.bytes, b.bytes.size() + 5).frames.empty());
}
