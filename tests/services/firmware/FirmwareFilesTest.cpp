// Loading the packed image and the part files, the part types on the wire,
// the request texts of both protocols, and the package header check.
#include "FirmwareTestFiles.h"

#include "services/firmware/FirmwareFiles.h"
#include "services/firmware/FirmwareUpload.h"
#include "support/TempProgramFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

using upgradetest::PackedImage;
using upgradetest::PackedPart;
using upgradetest::PartBytes;
using upgradetest::WriteFile;

namespace {

// ParsePackedImage takes the file bytes as a shared, read-only buffer, so each test wraps its
// bytes this way first.
std::shared_ptr<const std::vector<BYTE>> Shared(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<BYTE>>(std::move(bytes));
}

// A file of the size that takes no room on disk.
void WriteSparseFile(const std::string& path, uint64_t size) {
    WriteFile(path, {});
    std::filesystem::resize_file(path, size);
}

} // namespace

// A part of size 0 still takes its place in the tables. DataSize adds up the part sizes, 3000 + 0
// + 17 + 1 = 3018, while dwFileSize also counts the headers.
TEST(PackedImage, PartsAreReadInFileOrder) {
    const auto kernel = PartBytes(3000, 1);
    const auto html = PartBytes(17, 2);
    const auto bytes = PackedImage({{1, kernel}, {0, {}}, {3, html}, {4, PartBytes(1, 3)}});
    FW_IMAGE image;
    ASSERT_TRUE(ParsePackedImage(Shared(bytes), image));
    EXPECT_EQ(image.byPartCount, 4);
    EXPECT_EQ(image.dwFileSize, bytes.size());
    EXPECT_EQ(image.lpdwPartSize, (std::vector<DWORD>{3000, 0, 17, 1}));
    EXPECT_EQ(image.lpbyPartType, (std::vector<BYTE>{1, 0, 3, 4}));
    EXPECT_EQ(image.DataSize(), 3018u);
    // PartData indexes parts in file order, so index 2 is the third part, the html bytes.
    const auto part2 = image.PartData(2);
    EXPECT_EQ(std::vector<uint8_t>(part2.begin(), part2.end()), html);
    EXPECT_TRUE(image.PartData(1).empty());
}

// Every refusal leaves byPartCount at 0, so a caller can't use a half-parsed image.
TEST(PackedImage, MalformedFilesAreRefused) {
    const auto good = PackedImage({{1, PartBytes(100, 1)}});
    std::vector<uint8_t> claimsMore = good;
    claimsMore.pop_back(); // the header claims one byte more than the file holds
    std::vector<uint8_t> endsInHeader = good;
    // The two extra bytes start a header that the file ends inside of.
    endsInHeader.insert(endsInHeader.end(), {0x10, 0x00});
    // 256 one-byte parts exceed the count that a byte can hold.
    std::vector<PackedPart> many(256, PackedPart{1, {7}});
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"part runs past the end", claimsMore},
        {"ends inside a header", endsInHeader},
        {"headers without data", PackedImage({{1, {}}, {4, {}}})},
        {"more than 255 parts", PackedImage(many)},
    };
    for (const auto& [name, bytes] : cases) {
        FW_IMAGE image;
        EXPECT_FALSE(ParsePackedImage(Shared(bytes), image)) << name;
        EXPECT_EQ(image.byPartCount, 0) << name;
    }
    // Dropping one part leaves 255, the largest count accepted.
    many.pop_back();
    FW_IMAGE image;
    EXPECT_TRUE(ParsePackedImage(Shared(PackedImage(many)), image));
    EXPECT_EQ(image.byPartCount, 255);
}

// LoadPackedImage returns 0 on success and otherwise the id of the message to show. A file that
// cannot be opened, such as a missing file or a folder, differs from one that opens but cannot be
// parsed.
TEST(PackedImage, LoadingGivesThePartsMessages) {
    testsupport::TempProgramFolder dir;
    WriteFile(dir.File("KERNEL.BIN"), PackedImage({{1, PartBytes(2000, 1)}, {4, PartBytes(10, 2)}}));
    WriteFile(dir.File("EMPTY.BIN"), {});
    WriteFile(dir.File("SHORT.BIN"), {0x40, 0x06, 0x00, 0x00, 1, 2, 3});
    // A file of exactly FW_MAX_FILE_SIZE is already refused, so the limit itself is out of range.
    WriteSparseFile(dir.File("HUGE.BIN"), FW_MAX_FILE_SIZE);
    const std::vector<std::pair<std::string, UINT>> cases = {
        {"KERNEL.BIN", 0},
        {"MISSING.BIN", IDS_FW_OPEN_FAILED},
        {"", IDS_FW_OPEN_FAILED}, // the folder itself
        {"EMPTY.BIN", IDS_FW_READ_FAILED},
        {"SHORT.BIN", IDS_FW_READ_FAILED},
        {"HUGE.BIN", IDS_FW_TOO_LARGE},
    };
    for (const auto& [name, message] : cases) {
        FW_IMAGE image;
        EXPECT_EQ(LoadPackedImage(dir.File(name), image), message) << name;
        // The loaded image has two parts, and any failure leaves it with none.
        EXPECT_EQ(image.byPartCount, message ? 0 : 2) << name;
    }
}

// Packed types map in two ways. Chunked uploads send 2 as an empty name, 1 as KERNEL, 0 and 3 as
// BOOT, and 4 and any other type such as 9 as HTML. Streamed uploads send 2 and 1 as 0, 0 and 3 as
// 1, and the rest as 2.
TEST(PackedImage, TypesOnTheWire) {
    const std::vector<BYTE> types = {2, 1, 0, 3, 4, 9};
    EXPECT_EQ(ChunkedTypeNames(types),
              (std::vector<std::string>{"", "KERNEL", "BOOT", "BOOT", "HTML", "HTML"}));
    EXPECT_EQ(StreamedTypeValues(types), (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

// The model code chooses which file name fills each slot of the table. Names match without regard
// to letter case, but a file with exactly the slot's name wins over the others.
TEST(PartFiles, FolderLoadsBySlotWhateverTheLetterCase) {
    testsupport::TempProgramFolder dir;
    const std::string folder = dir.File("fw");
    std::filesystem::create_directory(folder);
    WriteFile(folder + "/boot.bin", PartBytes(1500, 1));
    WriteFile(folder + "/Kernel8.Bin", PartBytes(40, 2));
    WriteFile(folder + "/KERNEL8.BIN", PartBytes(30, 3)); // the exact name wins
    WriteFile(folder + "/MCU.BIN", {});                   // a part of size 0
    WriteFile(folder + "/langu11.gz", PartBytes(5, 4));
    std::filesystem::create_directory(folder + "/HTML.BIN"); // not a file: skipped

    std::vector<FW_PART> table = MakePartTable("K85R");
    ASSERT_EQ(table.size(), FW_PART_ROWS);
    EXPECT_STREQ(table[0].lpszFileName, "KERNEL8.BIN");
    // Rows past the model's files have no name and are never loaded.
    EXPECT_EQ(table[18].lpszFileName, nullptr);
    BYTE loaded = 0;
    uint64_t total = 0;
    // Four files load, MCU of size 0 among them: 30 + 1500 + 0 + 5 = 1535 bytes. The directory
    // named like a part is passed over.
    EXPECT_EQ(LoadPartFiles(folder, table, loaded, total), 0u);
    EXPECT_EQ(loaded, 4);
    EXPECT_EQ(total, 1535u);
    EXPECT_EQ(*table[0].lpData, PartBytes(30, 3));
    EXPECT_TRUE(table[1].fLoaded);
    EXPECT_TRUE(table[2].fLoaded);
    EXPECT_EQ(table[2].dwSize, 0u);
    EXPECT_FALSE(table[5].fLoaded);
    EXPECT_TRUE(table[16].fLoaded);

    // Sent in slot order, the slot naming each part.
    const UploadJob job = PartFilesJob(table, loaded);
    ASSERT_EQ(job.parts.size(), 4u);
    EXPECT_EQ(job.parts[3].slot, 16);
    EXPECT_EQ(job.parts[3].chunkType, "16");
    EXPECT_EQ(job.RebootPart(), 3);
    // A model code with no table gives an empty table.
    EXPECT_TRUE(MakePartTable("K32R").empty());
}

// Outputs preset to 9 come back as 0, and no slot stays marked as loaded after a failure.
TEST(PartFiles, FoldersWithoutFirmwareAreRefused) {
    testsupport::TempProgramFolder dir;
    const std::string empties = dir.File("empties");
    std::filesystem::create_directory(empties);
    WriteFile(empties + "/BOOT.BIN", {});
    const std::string huge = dir.File("huge");
    std::filesystem::create_directory(huge);
    WriteFile(huge + "/BOOT.BIN", PartBytes(10, 1));
    WriteSparseFile(huge + "/PLAYER.BIN", FW_MAX_FILE_SIZE);
    // The program folder holds only subfolders, and a folder whose only part file is empty counts
    // as having none. One part at the size limit refuses the whole folder, even though BOOT.BIN
    // loads.
    const std::vector<std::pair<std::string, UINT>> cases = {
        {dir.File("missing"), IDS_FW_NO_PART_FILE},
        {dir.Path(), IDS_FW_NO_PART_FILE},
        {empties, IDS_FW_NO_PART_FILE},
        {huge, IDS_FW_TOO_LARGE},
    };
    for (const auto& [folder, message] : cases) {
        std::vector<FW_PART> table = MakePartTable("K87R");
        BYTE loaded = 9;
        uint64_t total = 9;
        EXPECT_EQ(LoadPartFiles(folder, table, loaded, total), message) << folder;
        EXPECT_EQ(loaded, 0) << folder;
        EXPECT_EQ(total, 0u) << folder;
        EXPECT_FALSE(table[1].fLoaded) << folder;
    }
}

// Parts are cut into 900-byte requests: 2000 bytes go as 900, 900 and 200. The first request says
// Start with FileSize, and adds Type only for parts marked slotOnStart. The last says Finished
// with Type, plus Reboot=1 when asked, and Cookie is added only for a non-empty session.
TEST(ChunkedRequests, PartsSplitIntoRequestsOfAtMost900Bytes) {
    UploadPart file;
    file.slot = 1;
    file.slotOnStart = true;
    file.chunkType = "1";
    UploadPart packed;
    packed.chunkType = "KERNEL";
    struct Case {
        const UploadPart* part;
        size_t size;
        bool reboot;
        const char* session;
        std::vector<ChunkRequest> expected;
    };
    const Case cases[] = {
        {&file,
         2000,
         false,
         "S1",
         {{"/UpgradeFW.cgi?Upgrade=Start&FileSize=2000&Type=1&Cookie=S1", 0, 900},
          {"/UpgradeFW.cgi?Cookie=S1", 900, 900},
          {"/UpgradeFW.cgi?Upgrade=Finished&Type=1&Cookie=S1", 1800, 200}}},
        {&packed,
         1800,
         true,
         "S1",
         {{"/UpgradeFW.cgi?Upgrade=Start&FileSize=1800&Cookie=S1", 0, 900},
          {"/UpgradeFW.cgi?Upgrade=Finished&Type=KERNEL&Reboot=1&Cookie=S1", 900, 900}}},
        {&packed,
         901,
         false,
         "",
         {{"/UpgradeFW.cgi?Upgrade=Start&FileSize=901", 0, 900},
          {"/UpgradeFW.cgi?Upgrade=Finished&Type=KERNEL", 900, 1}}},
        // A part that fits one request goes with "Start" and still ends with
        // "Finished" and "Reboot", in a request of its own without data.
        {&packed,
         900,
         true,
         "S1",
         {{"/UpgradeFW.cgi?Upgrade=Start&FileSize=900&Cookie=S1", 0, 900},
          {"/UpgradeFW.cgi?Upgrade=Finished&Type=KERNEL&Reboot=1&Cookie=S1", 900, 0}}},
        {&file,
         1,
         false,
         "",
         {{"/UpgradeFW.cgi?Upgrade=Start&FileSize=1&Type=1", 0, 1},
          {"/UpgradeFW.cgi?Upgrade=Finished&Type=1", 1, 0}}},
        {&file, 0, true, "S1", {}},
    };
    for (const Case& c : cases) {
        UploadPart part = *c.part;
        part.size = c.size;
        // A part of size 0 gives no requests at all.
        const auto requests = ChunkRequests(part, c.reboot, c.session);
        ASSERT_EQ(requests.size(), c.expected.size()) << c.size;
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].url, c.expected[i].url) << c.size << " #" << i;
            EXPECT_EQ(requests[i].offset, c.expected[i].offset) << c.size << " #" << i;
            EXPECT_EQ(requests[i].length, c.expected[i].length) << c.size << " #" << i;
        }
    }
    // A session id that would change the request is refused, not sent.
    UploadPart part = file;
    part.size = 10;
    // A session containing '&' would add its own query fields, so every URL comes back empty
    // instead.
    for (const ChunkRequest& r : ChunkRequests(part, false, "a&Reboot=1"))
        EXPECT_TRUE(r.url.empty());
}

TEST(UploadRequests, KeepAliveAndStreamedHeads) {
    // The keep-alive query always sends Cookie and Fake=1, and the head ends in a blank line after
    // Keep-Alive.
    EXPECT_EQ(UploadRequestHead("/Getvideo.cgi", KeepAliveQuery("AB12"), "10.0.0.5"),
              "GET /Getvideo.cgi?Cookie=AB12&Fake=1 HTTP/1.1\r\nAccept: */* \r\n"
              "Accept-Language: zh-tw/r/nAccept-Encoding: gzip, deflate\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
              "Host: 10.0.0.5\r\nConnection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(KeepAliveQuery(""), "Cookie=&Fake=1");
    // Streamed parts name the size as FILESIZE and the type as its number, adding REBOOT=1 only
    // when asked.
    EXPECT_EQ(StreamedPartQuery("AB12", 3000, 0, false), "Cookie=AB12&FILESIZE=3000&Type=0");
    EXPECT_EQ(StreamedPartQuery("AB12", 2600, 2, true), "Cookie=AB12&FILESIZE=2600&Type=2&REBOOT=1");
}

// The job keeps the empty third part and counts 10 + 5 = 15 bytes in all. Reboot goes with HTML at
// index 1, the last part holding data, not with the empty part after it.
TEST(UploadRequests, RebootGoesWithTheLastPartThatHasData) {
    FW_IMAGE image;
    ASSERT_TRUE(
        ParsePackedImage(Shared(PackedImage({{1, PartBytes(10, 1)}, {4, PartBytes(5, 2)}, {0, {}}})), image));
    const UploadJob job = KernelImageJob(image);
    ASSERT_EQ(job.parts.size(), 3u);
    EXPECT_EQ(job.total, 15u);
    EXPECT_EQ(job.RebootPart(), 1);
    // Packed type 4 gives HTML for chunked uploads and 2 for streamed ones.
    EXPECT_EQ(job.parts[1].chunkType, "HTML");
    EXPECT_EQ(job.parts[1].streamType, 2);
}

// The header is maker;version;model; and passes with 0 only for the expected maker and model and a
// version above the device's, compared as numbers (2000 against 1999). length is then the header's
// 19 characters, 6 + 1 + 4 + 1 + 6 + 1, and any trailing text is not counted. An equal or older
// version gives -2. A wrong maker or model, or a header without all its fields, gives -1. Either
// failure leaves length at 0.
TEST(PackageHeader, MakerModelAndNewerVersion) {
    struct Case {
        const char* text;
        const char* device;
        int result;
        DWORD length;
    };
    const Case cases[] = {
        {"OMBRIX;1014;ZQK32S;rest", "1013", 0, 19},
        {"OMBRIX;2000;ZQK32S;", "1999", 0, 19},
        {"OMBRIX;1013;ZQK32S;", "1013", -2, 0},
        {"OMBRIX;1012;ZQK32S;", "1013", -2, 0},
        {"OTHER;1014;ZQK32S;", "1013", -1, 0},
        {"OMBRIX;1014;K87R;", "1013", -1, 0},
        {"OMBRIX;1014", "1013", -1, 0},
    };
    for (const Case& c : cases) {
        DWORD length = 0;
        EXPECT_EQ(CheckFirmwareHeader(c.text, c.device, length), c.result) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}
