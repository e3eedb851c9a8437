// The network backup's wire format and file names, as pure functions: the
// "/NetworkBk.cgi" request the download writes itself, the 8-byte block
// headers of the reply stream, the progress percentage and the names of the
// backup files.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Block header: u32 length, u32 type, little-endian.
struct NETBK_BLOCK_HEADER {
    uint32_t dwLength = 0;
    uint32_t dwType = 0;
};
constexpr size_t NETBK_HEADER_SIZE = 8;
constexpr uint32_t NETBK_TYPE_END = 1;
constexpr uint32_t NETBK_TYPE_DATA = 3;
constexpr uint32_t NETBK_TYPE_BUSY = 6;
// The download's block buffer: no data block may be longer.
constexpr uint32_t NETBK_BLOCK_BUFFER_SIZE = 2048;

enum class NetBackupBlock {
    Data,    // dwLength data bytes follow
    End,     // the stream is complete
    Busy,    // the device is busy
    Skip,    // a header of another type: nothing follows it
    TooLong, // a data block longer than the block buffer
    Refused, // the device answered with an HTTP status line instead
};

NETBK_BLOCK_HEADER ParseBlockHeader(std::span<const uint8_t, NETBK_HEADER_SIZE> bytes);
// What a header means; first: it is the first header of the reply (only a
// reply's first bytes may be a status line).
NetBackupBlock ClassifyBlock(std::span<const uint8_t, NETBK_HEADER_SIZE> bytes, bool first);
// Encodes a header (the simulator and tests).
void EncodeBlockHeader(const NETBK_BLOCK_HEADER& header, uint8_t out[NETBK_HEADER_SIZE]);

// ((received x 100) >> 20) / sizeMB, kept to 0..100.
uint8_t BackupPercent(uint64_t received, uint32_t sizeMB);

struct NetBackupQuery {
    std::string sessionId;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int disk = 0;
    int channel = 0; // counted from 0
    int sizeMB = 0;
};
// The whole request text; empty when it would not fit the 511-byte request
// buffer or the session id holds characters a request cannot carry.
std::string BuildNetworkBackupRequest(const NetBackupQuery& query, const std::string& localAddress);
constexpr size_t NETBK_REQUEST_LIMIT = 511;

// "<folder>/CH<nn>_<nnnn>.dvr", "<folder>/CH<nn>_Temp.dvr".
std::string BackupFileName(const std::string& folder, unsigned channel, int number);
std::string TempBackupFileName(const std::string& folder, unsigned channel);
// The first of numbers 1..9999 whose file does not exist as a file that can
// be opened for reading and writing (exists), else the temporary name.
std::string NextBackupFileName(const std::string& folder, unsigned channel,
                               const std::function<bool(const std::string&)>& exists);
// Opens the path for reading and writing: the test of NextBackupFileName.
bool BackupFileExists(const std::string& path);
// Creates the backup file empty, never replacing a file that is there (one
// may have appeared since its name was proposed); false when it cannot.
bool CreateBackupFile(const std::string& path);
// One trailing "/" removed.
std::string WithoutTrailingSlash(const std::string& folder);
