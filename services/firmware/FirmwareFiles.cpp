/*
 * Loads firmware for upload in two forms: a packed image, read whole into one shared buffer and
 * split into parts by walking its 4-byte headers, or a DVR family folder whose files are matched
 * to the model's fixed slot table. LoadPackedImage checks the file and its size, reads it and
 * hands the bytes to ParsePackedImage, which fills an FW_IMAGE only when the whole file parses.
 * LoadPartFiles fills a table made by MakePartTable, giving each loaded row its own shared buffer.
 * Both loaders clear their output first, so a failure never leaves an earlier load behind. The
 * type helpers turn packed part types into wire values, and CheckFirmwareHeader compares a package
 * header's version with the device's.
 */
#include "services/firmware/FirmwareFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace {

// Part file names of the DVR family; the tables differ in slot 0 only.
#define FW_COMMON_PART_FILES                                                                                 \
    "BOOT.BIN", "MCU.BIN", "ZQ087.BIN", "ZQ008.BIN", "HTML.BIN", "LANGU1.GZ", "LANGU2.GZ", "LANGU3.GZ",      \
        "LANGU4.GZ", "LANGU5.GZ", "LANGU6.GZ", "LANGU7.GZ", "LANGU8.GZ", "LANGU9.GZ", "LANGU10.GZ",          \
        "LANGU11.GZ", "PLAYER.BIN", nullptr
// Each table has FW_PART_ROWS entries: the model's kernel file in slot 0, the 17 shared names in
// slots 1 to 17, and the null end row in slot 18.
constexpr const char* kK87RParts[FW_PART_ROWS] = {"KERNEL16.BIN", FW_COMMON_PART_FILES};
constexpr const char* kK85RParts[FW_PART_ROWS] = {"KERNEL8.BIN", FW_COMMON_PART_FILES};
constexpr const char* kK83RParts[FW_PART_ROWS] = {"KERNEL4.BIN", FW_COMMON_PART_FILES};
#undef FW_COMMON_PART_FILES

// Upper-cases byte by byte for case-blind name matching; the cast to unsigned char keeps bytes
// above 127 from reaching toupper as negative values.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Reads a whole file; none when it cannot be opened or read.
std::optional<std::vector<BYTE>> ReadWholeFile(const std::filesystem::path& path, uint64_t size) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The buffer is sized from the size taken earlier, not from the stream, and a zero size skips
    // the read, so an empty file gives an empty vector.
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    if (size && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return std::nullopt;
    // A file that grew meanwhile is read up to the size taken first.
    return bytes;
}

// The size of a regular file, or none.
std::optional<uint64_t> RegularFileSize(const std::filesystem::path& path) {
    // Directories, missing paths and filesystem errors all give none through the error_code
    // overloads, so nothing here throws.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

} // namespace

std::span<const BYTE> FW_IMAGE::PartData(size_t part) const {
    // An image without a file, or an index past the last part, gives an empty span; otherwise the
    // offset and length come from ParsePackedImage and lie inside the file.
    if (!lpFileData || part >= lpdwPartSize.size())
        return {};
    return std::span<const BYTE>(*lpFileData).subspan(lpPartOffset[part], lpdwPartSize[part]);
}

uint64_t FW_IMAGE::DataSize() const {
    // Summed in 64 bits, so up to 255 DWORD lengths cannot wrap.
    uint64_t total = 0;
    for (DWORD size : lpdwPartSize)
        total += size;
    return total;
}

void FW_IMAGE::Release() {
    lpdwPartSize.clear();
    lpPartOffset.clear();
    lpbyPartType.clear();
    byPartCount = 0;
    dwFileSize = 0;
    // Drops only this image's share of the file buffer; an upload job holding the same shared_ptr
    // keeps the bytes alive.
    lpFileData.reset();
}

BOOL ParsePackedImage(std::shared_ptr<const std::vector<BYTE>> bytes, FW_IMAGE& image) {
    // Image is released first and the parse fills a local FW_IMAGE that is moved in only at the
    // end, so on any FALSE the caller holds an empty image.
    image.Release();
    if (!bytes || bytes->size() >= FW_MAX_FILE_SIZE)
        return FALSE;
    const std::vector<BYTE>& file = *bytes;
    FW_IMAGE parsed;
    uint64_t data = 0;
    size_t offset = 0;
    while (offset < file.size()) {
        if (file.size() - offset < 4)
            return FALSE; // the file ends inside a part header
        // Little-endian header: bytes 21 03 00 00 give 0x321, a part of 0x32 = 50 data bytes and
        // type 1 (kernel), whose data follows right after the header.
        const DWORD header = DWORD(file[offset]) | DWORD(file[offset + 1]) << 8 |
                             DWORD(file[offset + 2]) << 16 | DWORD(file[offset + 3]) << 24;
        offset += 4;
        const DWORD length = header >> 4;
        if (length > file.size() - offset)
            return FALSE; // the part claims more bytes than the file holds
        // A 256th part is refused, so byPartCount below fits its byte.
        if (parsed.lpdwPartSize.size() == FW_MAX_PARTS)
            return FALSE;
        parsed.lpdwPartSize.push_back(length);
        parsed.lpPartOffset.push_back(offset);
        parsed.lpbyPartType.push_back(BYTE(header & 0x0F));
        offset += length;
        data += length;
    }
    // Parts of zero length stay in the lists; only an image with no data at all fails.
    if (parsed.lpdwPartSize.empty() || data == 0)
        return FALSE; // nothing that could go to the device
    parsed.byPartCount = BYTE(parsed.lpdwPartSize.size());
    // The size check at the top keeps the file under 2 GB, so its size fits a DWORD.
    parsed.dwFileSize = DWORD(file.size());
    parsed.lpFileData = std::move(bytes);
    image = std::move(parsed);
    return TRUE;
}

UINT LoadPackedImage(const std::string& path, FW_IMAGE& image) {
    image.Release();
    const std::filesystem::path file(path);
    std::ifstream probe(file, std::ios::binary);
    const std::optional<uint64_t> size = RegularFileSize(file);
    // The stream only tests that the file opens; ReadWholeFile reads through a stream of its own.
    if (!probe || !size)
        return IDS_FW_OPEN_FAILED;
    if (*size >= FW_MAX_FILE_SIZE)
        return IDS_FW_TOO_LARGE;
    std::optional<std::vector<BYTE>> bytes = ReadWholeFile(file, *size);
    if (!bytes)
        return IDS_FW_READ_FAILED;
    // A file that reads but does not parse is reported as a read failure too.
    if (!ParsePackedImage(std::make_shared<const std::vector<BYTE>>(std::move(*bytes)), image))
        return IDS_FW_READ_FAILED;
    return 0;
}

// An unknown type repeats the name before it: types {1, 7, 0} give KERNEL, KERNEL, BOOT, and a
// leading unknown type gives an empty name.
std::vector<std::string> ChunkedTypeNames(std::span<const BYTE> types) {
    std::vector<std::string> names;
    std::string previous;
    for (BYTE type : types) {
        if (type == FW_TYPE_KERNEL)
            previous = "KERNEL";
        else if (type == FW_TYPE_BOOT)
            previous = "BOOT";
        else if (type == FW_TYPE_HTML)
            previous = "HTML";
        names.push_back(previous);
    }
    return names;
}

// Same rule with numbers: types {4, 9, 1} give 2, 2, 0, and an unknown first type gives 0.
std::vector<int> StreamedTypeValues(std::span<const BYTE> types) {
    std::vector<int> values;
    int previous = 0;
    for (BYTE type : types) {
        if (type == FW_TYPE_KERNEL)
            previous = 0;
        else if (type == FW_TYPE_BOOT)
            previous = 1;
        else if (type == FW_TYPE_HTML)
            previous = 2;
        values.push_back(previous);
    }
    return values;
}

const char* const* PartFileNames(std::string_view productId) {
    if (productId == "K87R")
        return kK87RParts;
    if (productId == "K85R")
        return kK85RParts;
    if (productId == "K83R")
        return kK83RParts;
    return nullptr;
}

std::vector<FW_PART> MakePartTable(std::string_view productId) {
    std::vector<FW_PART> table;
    // Each fresh row starts unloaded and without data; an unknown model gives an empty table, so
    // LoadPartFiles then finds nothing to load.
    if (const char* const* names = PartFileNames(productId)) {
        table.resize(FW_PART_ROWS);
        for (size_t slot = 0; slot < FW_PART_ROWS; ++slot)
            table[slot].lpszFileName = names[slot];
    }
    return table;
}

void ClearPartTable(std::vector<FW_PART>& table) {
    for (FW_PART& row : table) {
        row.fLoaded = FALSE;
        row.dwSize = 0;
        row.lpData.reset();
    }
}

UINT LoadPartFiles(const std::string& folder, std::vector<FW_PART>& table, BYTE& loadedParts,
                   uint64_t& totalSize) {
    loadedParts = 0;
    totalSize = 0;
    // Outputs and rows are cleared up front, keeping the rows' names, which the matching below
    // reads.
    ClearPartTable(table);
    // The folder's files by upper-case name; an exact name is preferred over
    // one that differs in letter case only.
    std::map<std::string, std::filesystem::path> byUpperName;
    std::map<std::string, std::filesystem::path> byName;
    std::error_code ec;
    // A folder that cannot be listed, or an error partway through, ends the scan with what was
    // found so far; with nothing found the call ends in IDS_FW_NO_PART_FILE.
    for (std::filesystem::directory_iterator it(std::filesystem::path(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        byName.emplace(name, it->path());
        // emplace keeps the first path for a name, so of two files that differ only in case, the
        // one listed first serves the case-blind match.
        byUpperName.emplace(Upper(name), it->path());
    }
    for (FW_PART& row : table) {
        if (!row.lpszFileName)
            continue; // the end row never loads
        std::filesystem::path path;
        if (auto exact = byName.find(row.lpszFileName); exact != byName.end())
            path = exact->second;
        else if (auto any = byUpperName.find(Upper(row.lpszFileName)); any != byUpperName.end())
            path = any->second;
        else
            continue;
        // A match that is not a regular file, or cannot be sized or read, leaves its row unloaded
        // and the scan goes on.
        const std::optional<uint64_t> size = RegularFileSize(path);
        if (!size)
            continue;
        // One oversized file voids the whole load, including rows already read.
        if (*size >= FW_MAX_FILE_SIZE) {
            ClearPartTable(table);
            loadedParts = 0;
            totalSize = 0;
            return IDS_FW_TOO_LARGE;
        }
        std::optional<std::vector<BYTE>> bytes = ReadWholeFile(path, *size);
        if (!bytes)
            continue;
        row.dwSize = DWORD(bytes->size());
        row.lpData = std::make_shared<const std::vector<BYTE>>(std::move(*bytes));
        row.fLoaded = TRUE;
        ++loadedParts;
        totalSize += row.dwSize;
    }
    if (loadedParts == 0 || totalSize == 0) {
        // Empty files alone give the device nothing to write.
        ClearPartTable(table);
        loadedParts = 0;
        totalSize = 0;
        return IDS_FW_NO_PART_FILE;
    }
    return 0;
}

// Splits the first 100 characters at ';' into up to three fields and stops after the third ';',
// with length counting through it: for "OMBRIX;1.23;ZQK32S;" that ';' is at index 18, so length is
// 19.
int CheckFirmwareHeader(std::string_view text, std::string_view deviceFirmware, DWORD& headerLength) {
    std::string fields[3];
    size_t field = 0;
    size_t length = 100;
    const size_t scan = std::min<size_t>(text.size(), 100);
    for (size_t i = 0; i < scan && field < 3; ++i) {
        if (text[i] == ';') {
            if (++field == 3)
                length = i + 1;
        } else {
            fields[field] += text[i];
        }
    }
    if (fields[0] != "OMBRIX" || fields[2] != "ZQK32S")
        return -1;
    // The first differing character of the four decides; equal is not newer.
    for (size_t i = 0; i < 4; ++i) {
        const char package = i < fields[1].size() ? fields[1][i] : '\0';
        const char device = i < deviceFirmware.size() ? deviceFirmware[i] : '\0';
        if (package != device) {
            if (package < device)
                return -2;
            headerLength = DWORD(length);
            return 0;
        }
    }
    return -2;
}
