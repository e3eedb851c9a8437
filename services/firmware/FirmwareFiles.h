// The two kinds of firmware file. A packed image ("KERNEL.BIN" of the video
// servers and the camera) holds its parts one after the other, each a 4-byte
// little-endian header (data length in bits 4-31, part type in bits 0-3) and
// its data. The DVR family takes a folder of part files with fixed names; a
// file's row in the model's table is its slot, and the slot is its "Type" on
// the wire. Nothing is validated beyond the layout: the device judges the
// contents.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr DWORD FW_CHUNK_SIZE = 900;              // bytes of one "/UpgradeFW.cgi" request
constexpr size_t FW_MAX_PARTS = 255;              // the 8-bit part count
constexpr uint64_t FW_MAX_FILE_SIZE = 1ull << 31; // files of 2 GB or more are refused
constexpr size_t FW_PART_ROWS = 19;               // 18 part files and the end row

// Message ids of the loading failures.
constexpr UINT IDS_FW_OPEN_FAILED = 4047; // "Open firmware file is failed"
constexpr UINT IDS_FW_READ_FAILED = 4057; // "Read Firmware file is failed"
constexpr UINT IDS_FW_NO_PART_FILE = 4111;
constexpr UINT IDS_FW_TOO_LARGE = 4901;

// Packed part types.
constexpr BYTE FW_TYPE_BOOT = 0;
constexpr BYTE FW_TYPE_KERNEL = 1;
constexpr BYTE FW_TYPE_HTML = 4;

// The packed image in memory. The file's bytes are shared with the upload
// thread, which may still hold them when the dialog has gone.
struct FW_IMAGE {
    std::vector<DWORD> lpdwPartSize; // data length of each part
    DWORD dwChunkSize = FW_CHUNK_SIZE;
    std::vector<size_t> lpPartOffset; // where each part's data starts in the file
    std::vector<BYTE> lpbyPartType;   // type (0..15) of each part
    BYTE byPartCount = 0;
    DWORD dwFileSize = 0; // the whole file, headers included
    std::shared_ptr<const std::vector<BYTE>> lpFileData;

    std::span<const BYTE> PartData(size_t part) const;
    uint64_t DataSize() const; // the parts' data without their headers
    void Release();
};

// Reads the parts of a packed file held in memory into image (which takes a
// share of bytes). FALSE when a header or a part's data runs past the end, when
// there is no part, more than 255 parts, or no byte of data at all.
BOOL ParsePackedImage(std::shared_ptr<const std::vector<BYTE>> bytes, FW_IMAGE& image);
// Loads the file: 0, or the id of the message to show.
UINT LoadPackedImage(const std::string& path, FW_IMAGE& image);

// "Type" of each packed part on the wire: the chunked upload names the part
// ("KERNEL", "BOOT", "HTML"), the streamed one numbers it (0, 1, 2); any
// other type repeats the part before ("" or 0 for the first part).
std::vector<std::string> ChunkedTypeNames(std::span<const BYTE> types);
std::vector<int> StreamedTypeValues(std::span<const BYTE> types);

// One part file of the DVR family.
struct FW_PART {
    const char* lpszFileName = nullptr; // none in the end row
    BOOL fLoaded = FALSE;
    DWORD dwSize = 0;
    std::shared_ptr<const std::vector<BYTE>> lpData;
};

// The file name of each slot for the model (K87R, K85R, K83R), ending with a
// null name; null for any other model.
const char* const* PartFileNames(std::string_view productId);
// The model's table, every row cleared; empty for a model without part files.
std::vector<FW_PART> MakePartTable(std::string_view productId);
void ClearPartTable(std::vector<FW_PART>& table);

// Loads every part file found in the folder (names matched without regard to
// letter case; an exact match wins). Files that cannot be read are skipped.
// Returns 0, or IDS_FW_NO_PART_FILE when nothing (or nothing but empty files)
// loaded, or IDS_FW_TOO_LARGE
// when a file of 2 GB or more is there (nothing is then kept loaded).
UINT LoadPartFiles(const std::string& folder, std::vector<FW_PART>& table, BYTE& loadedParts,
                   uint64_t& totalSize);

// The package header "maker;version;model;" of a firmware package: 0 with the
// header length for an "OMBRIX" "ZQK32S" package newer than the device's
// firmware; -1 for another maker or model; -2 when the package is not newer.
int CheckFirmwareHeader(std::string_view text, std::string_view deviceFirmware, DWORD& headerLength);
