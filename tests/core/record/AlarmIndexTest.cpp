/*
 * Tests the alarm index file and the alarm sound loader against a temporary program folder. Index
 * tests add items through SystemConfig, or write a file built with BuildAlarmDataFile, then read
 * the file back and parse it with ParseAlarmDataFile to check the header count, item order,
 * numbering, trimming and how damaged files are kept aside. Sound tests build RIFF/WAVE bytes in
 * memory with Chunk, Fmt and Wave. They feed those bytes to ParseWaveFile directly, or write them
 * to disk for CAlarmWave to load, fill buffers from and signal through WaveOutProc.
 */
#include "core/media/ByteOrder.h"
#include "core/record/AlarmDataFile.h"
#include "core/record/CAlarmWave.h"
#include "core/record/SystemConfig.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the whole index file back and parses it, so each check sees what is on disk rather than
// SystemConfig's memory; the header is copied out only when a pointer is given.
std::vector<AlarmDBItem_Struct> FileItems(AlarmDBHeader_Struct* header = nullptr) {
    std::string b;
    ReadWholeFile(SystemConfig::AlarmDataPath(), &b);
    ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(b.data()), b.size()});
    if (header)
        *header = f.header;
    return f.items;
}

// ASSERT_TRUE in this void helper returns from the helper only; the calling test goes on after a
// failed step.
void AddRecording(SystemConfig& c, const std::string& path, DWORD frames) {
    ASSERT_TRUE(c.AlarmDB_SetRecordFileName(path));
    // The SYSTEMTIME fields here are year 2024, month 5, day of week 3, day 6, 7:08:09 and 10 ms;
    // the first test checks which of them reach the item.
    c.AlarmDB_SetAlarmTime(SYSTEMTIME{2024, 5, 3, 6, 7, 8, 9, 10});
    ASSERT_TRUE(c.AlarmDB_AddItem(frames, "10.1.2.3"));
}

TEST(AlarmIndex, ItemsAreAppendedWithTheirFields) {
    testsupport::TempProgramFolder home;
    SystemConfig c;
    AddRecording(c, "/rec/a.qnt", 12);
    AddRecording(c, "/rec/b.qnt", 34);
    AlarmDBHeader_Struct h{};
    auto items = FileItems(&h);
    EXPECT_EQ(h.wMagic, kAlarmDBMagic);
    EXPECT_EQ(h.wCount, 2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].wIndex, 0);
    EXPECT_EQ(items[1].wIndex, 1);
    EXPECT_STREQ(items[1].szRecordFile, "/rec/b.qnt");
    EXPECT_EQ(items[1].dwFrameCount, 34u);
    EXPECT_STREQ(items[1].strSourceIP, "10.1.2.3");
    EXPECT_EQ(items[1].stAlarmTime.wYear, 2024);
    // Day of week 3 and 10 ms were passed in, yet the stored item holds 0 for both.
    EXPECT_EQ(items[1].stAlarmTime.wDayOfWeek, 0);
    EXPECT_EQ(items[1].stAlarmTime.wMilliseconds, 0);
    std::string raw;
    ReadWholeFile(SystemConfig::AlarmDataPath(), &raw);
    // A 4-byte header plus 316 bytes per item: two items give 636 bytes.
    EXPECT_EQ(raw.size(), 4u + 2u * 316u);
    // The write must leave no temporary file behind in the program folder.
    EXPECT_FALSE(home.Exists("AlarmData.dat.tmp"));
}

// The first SystemConfig writes items 0 and 1; a fresh SystemConfig then numbers its first item 0
// again, although the file already holds two.
TEST(AlarmIndex, FirstItemOfARunIsNumberedZeroWhateverTheFileHolds) {
    testsupport::TempProgramFolder home;
    {
        SystemConfig c;
        AddRecording(c, "/rec/a.qnt", 1);
        AddRecording(c, "/rec/b.qnt", 1);
    }
    SystemConfig again;
    AddRecording(again, "/rec/c.qnt", 1);
    auto items = FileItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].wIndex, 0);
}

TEST(AlarmIndex, TheItemAfter1024DropsTheOldest) {
    testsupport::TempProgramFolder home;
    // Fills the index to 1024 items named /rec/0 to /rec/1023; one more add must drop /rec/0 and
    // keep the count at 1024.
    std::vector<AlarmDBItem_Struct> items(1024);
    for (size_t i = 0; i < items.size(); ++i)
        CopyToField(items[i].szRecordFile, 260, "/rec/" + std::to_string(i));
    ASSERT_TRUE(ReplaceFileContents(SystemConfig::AlarmDataPath(), BuildAlarmDataFile(items)));
    SystemConfig c;
    AddRecording(c, "/rec/new", 5);
    AlarmDBHeader_Struct h{};
    auto after = FileItems(&h);
    EXPECT_EQ(h.wCount, 1024);
    ASSERT_EQ(after.size(), 1024u);
    EXPECT_STREQ(after[0].szRecordFile, "/rec/1");
    EXPECT_STREQ(after[1023].szRecordFile, "/rec/new");
}

TEST(AlarmIndex, WrongMagicIsKeptAsideAndCutFilesYieldWholeItems) {
    testsupport::TempProgramFolder home;
    // A 4-byte header whose first two bytes are not the index's own, followed by one item's worth
    // of bytes; AlarmDB_AddItemChecked sets this aside unchanged under .damaged and starts a new
    // index.
    const std::string foreign = std::string("\x11\x22\x01\x00", 4) + std::string(316, 'x');
    home.Write("AlarmData.dat", foreign);
    SystemConfig c;
    ASSERT_TRUE(c.AlarmDB_SetRecordFileName("/rec/a.qnt"));
    const AlarmAddResult r = c.AlarmDB_AddItemChecked(1, "1.2.3.4");
    EXPECT_TRUE(r.added);
    EXPECT_EQ(r.setAsidePath, SystemConfig::AlarmDataPath() + ".damaged");
    EXPECT_EQ(home.Read("AlarmData.dat.damaged"), foreign);
    const auto items = FileItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_STREQ(items[0].szRecordFile, "/rec/a.qnt");

    // A header that claims 5 items over 2 and a half items of bytes.
    std::vector<AlarmDBItem_Struct> two(2);
    std::string bytes = BuildAlarmDataFile(two);
    // Offset 2 holds the item count; claiming 5 items over 2 whole items plus 100 bytes, which is
    // less than one 316-byte item, still parses Ok with 2 items, but exactSize is false.
    PutLE16(reinterpret_cast<BYTE*>(bytes.data()) + 2, 5);
    bytes += std::string(100, '\0');
    ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
    EXPECT_EQ(f.status, AlarmFileStatus::Ok);
    EXPECT_EQ(f.items.size(), 2u);
    EXPECT_FALSE(f.exactSize);
}

TEST(AlarmIndex, RemovingAMarkedPathRemovesEveryItemOfIt) {
    testsupport::TempProgramFolder home;
    SystemConfig c;
    AddRecording(c, "/rec/a.qnt", 1);
    AddRecording(c, "/rec/b.qnt", 1);
    AddRecording(c, "/rec/a.qnt", 1);
    ASSERT_TRUE(c.AlarmDB_LoadItems());
    ASSERT_EQ(c.m_AlarmDBHeader.wCount, 3);
    // Items 0 and 2 share /rec/a.qnt; marking only item 0 must remove both, leaving /rec/b.qnt
    // alone.
    c.m_lpAlarmDBItem_Struct[0].bItemFlags = kAlarmItemMarked;
    c.m_fModified = TRUE;
    ASSERT_TRUE(c.AlarmDB_RemoveMarkedItems());
    auto items = FileItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_STREQ(items[0].szRecordFile, "/rec/b.qnt");
    // A successful removal clears the modified flag and releases the loaded item array.
    EXPECT_FALSE(c.m_fModified);
    EXPECT_FALSE(c.m_lpAlarmDBItem_Struct);
}

TEST(AlarmIndex, LoadCreatesAMissingFileAndKeepsAForeignOneAside) {
    testsupport::TempProgramFolder home;
    SystemConfig c;
    ASSERT_TRUE(c.AlarmDB_LoadItems());
    // Loading with no file present creates a header-only file of four bytes whose count bytes are
    // zero.
    EXPECT_EQ(home.Read("AlarmData.dat"), std::string("\x87\x99\x00\x00", 4));
    home.Write("AlarmData.dat", "garbage!");
    // An unparseable file makes the load fail, and the file is moved to .damaged rather than
    // overwritten.
    EXPECT_FALSE(c.AlarmDB_LoadItems());
    EXPECT_FALSE(home.Exists("AlarmData.dat"));
    EXPECT_EQ(home.Read("AlarmData.dat.damaged"), "garbage!");
}

TEST(AlarmIndex, OverlongPathIsRefusedNotCut) {
    testsupport::TempProgramFolder home;
    SystemConfig c;
    // 301 characters cannot fit the 260-byte szRecordFile field, so the name is refused instead of
    // cut. The following add then fails and creates no index file.
    EXPECT_FALSE(c.AlarmDB_SetRecordFileName("/" + std::string(300, 'a')));
    EXPECT_FALSE(c.AlarmDB_AddItem(1, "1.2.3.4"));
    EXPECT_FALSE(home.Exists("AlarmData.dat"));
}

// ---- alarm sound data ----

std::string Chunk(const char* id, const std::string& body) {
    // A RIFF chunk is a 4-character id, a little-endian 32-bit body size and the body, plus one
    // zero pad byte for an odd size: "abc" becomes 12 bytes with size 3.
    std::string c(id, 4);
    const uint32_t n = uint32_t(body.size());
    c += std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    c += body;
    if (body.size() & 1)
        c += '\0';
    return c;
}

// A 16-byte format block; the defaults give byte rate 8000 and block align 1, while Fmt(1, 2,
// 8000, 16) gives 32000 and 4. Tag 1 is PCM, and the parser rejects any other tag.
std::string Fmt(uint16_t tag = 1, uint16_t channels = 1, uint32_t rate = 8000, uint16_t bits = 8) {
    std::string f(16, '\0');
    BYTE* p = reinterpret_cast<BYTE*>(f.data());
    PutLE16(p, tag);
    PutLE16(p + 2, channels);
    PutLE32(p + 4, rate);
    PutLE32(p + 8, rate * channels * bits / 8);
    PutLE16(p + 12, WORD(channels * bits / 8));
    PutLE16(p + 14, bits);
    return f;
}

std::string Wave(const std::string& chunks) {
    std::string body = "WAVE" + chunks;
    // The RIFF size equals the body size, and the cut drops any pad byte Chunk would add after an
    // odd body.
    return Chunk("RIFF", body).substr(0, 8 + body.size());
}

// Each case checks only whether parsing succeeds, and for successful ones the size of the sample
// data found.
TEST(WaveFileParser, Cases) {
    std::string samples(3000, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = char(i % 251);
    struct Case {
        const char* name;
        std::string file;
        bool ok;
        size_t dataSize;
    };
    const std::vector<Case> cases = {
        {"plain", Wave(Chunk("fmt ", Fmt()) + Chunk("data", samples)), true, 3000},
        {"odd chunk before data keeps its pad byte",
         Wave(Chunk("fmt ", Fmt()) + Chunk("LIST", "abc") + Chunk("data", samples)), true, 3000},
        {"upper-case data id", Wave(Chunk("fmt ", Fmt()) + Chunk("DATA", samples)), true, 3000},
        {"not PCM", Wave(Chunk("fmt ", Fmt(3)) + Chunk("data", samples)), false, 0},
        {"no samples", Wave(Chunk("fmt ", Fmt()) + Chunk("data", "")), false, 0},
        {"no data chunk", Wave(Chunk("fmt ", Fmt())), false, 0},
        {"data first", Wave(Chunk("data", samples) + Chunk("fmt ", Fmt())), false, 0},
        {"not RIFF", "RIFX" + Wave(Chunk("fmt ", Fmt()) + Chunk("data", samples)).substr(4), false, 0},
        {"cut data keeps whole samples",
         Wave(Chunk("fmt ", Fmt(1, 2, 8000, 16)) + Chunk("data", samples)).substr(0, 44 + 1001), true, 1000},
    };
    for (const Case& c : cases) {
        const ParsedWaveFile w = ParseWaveFile({reinterpret_cast<const BYTE*>(c.file.data()), c.file.size()});
        // The parser's error text is printed next to the case name when the outcome differs.
        EXPECT_EQ(w.ok, c.ok) << c.name << ": " << w.error;
        if (c.ok) {
            EXPECT_EQ(w.dataSize, c.dataSize) << c.name;
        }
    }
}

// The 3000-byte sound is shorter than the two buffers together, so filling wraps modulo 3000 and
// the position ends at 2 * kWaveBufferBytes mod 3000.
TEST(AlarmWave, BuffersLoopTheSoundWithoutAGap) {
    testsupport::TempProgramFolder home;
    std::string samples(3000, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = char(i % 251);
    const std::string path = home.Write("sound.wav", Wave(Chunk("fmt ", Fmt()) + Chunk("data", samples)));
    CAlarmWave wave;
    ASSERT_TRUE(wave.LoadWaveFile(path));
    WavePlay_Struct* block = wave.m_lpWavePlay.get();
    ASSERT_EQ(block->dwSize, 3000u);
    CAlarmWave::FillWaveBuffer(block, 0);
    CAlarmWave::FillWaveBuffer(block, 1);
    for (DWORD i = 0; i < kWaveBufferBytes; ++i) {
        ASSERT_EQ(block->abyBuffers[0][i], BYTE(samples[i % 3000])) << i;
        ASSERT_EQ(block->abyBuffers[1][i], BYTE(samples[(kWaveBufferBytes + i) % 3000])) << i;
    }
    EXPECT_EQ(block->aHeaders[1].dwBufferLength, kWaveBufferBytes);
    EXPECT_EQ(block->aHeaders[1].lpData, block->abyBuffers[1]);
    EXPECT_EQ(block->dwPosition, (2 * kWaveBufferBytes) % 3000);

    auto doneEvent = std::make_shared<platform::Event>(false, false);
    platform::Event& done = *doneEvent;
    block->hBufferDoneEvent = doneEvent;
    // An open message must leave the buffer-done event unset; only a done message sets it.
    CAlarmWave::WaveOutProc(nullptr, MM_WOM_OPEN, block, 0, 0);
    EXPECT_FALSE(done.IsSet());
    CAlarmWave::WaveOutProc(nullptr, MM_WOM_DONE, block, 0, 0);
    EXPECT_TRUE(done.IsSet());
}

// A path that does not exist falls back to alarm.wav in the program folder, while m_strWavePath
// keeps the path that was asked for.
TEST(AlarmWave, MissingPathFallsBackToTheProgramFolderSound) {
    testsupport::TempProgramFolder home;
    home.Write("alarm.wav", Wave(Chunk("fmt ", Fmt()) + Chunk("data", std::string(100, 'x'))));
    CAlarmWave wave;
    ASSERT_TRUE(wave.LoadWaveFile(home.File("no-such.wav")));
    EXPECT_EQ(wave.m_lpWavePlay->dwSize, 100u);
    EXPECT_EQ(wave.m_strWavePath, home.File("no-such.wav"));
    auto kept = wave.m_lpWavePlay;
    home.Write("empty.wav", Wave(Chunk("fmt ", Fmt()) + Chunk("data", "")));
    EXPECT_FALSE(wave.LoadWaveFile(home.File("empty.wav")));
    // A failed load keeps the same shared block object that was loaded before.
    EXPECT_EQ(wave.m_lpWavePlay, kept); // the block loaded before stays
}

TEST(AlarmWave, NoSoundAnywhereFails) {
    testsupport::TempProgramFolder home;
    CAlarmWave wave;
    // With neither the given file nor alarm.wav present, the load fails.
    EXPECT_FALSE(wave.LoadWaveFile(home.File("none.wav")));
}

} // namespace
