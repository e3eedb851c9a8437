/*
 * Decodes and encodes block headers, classifies them for the download loop, computes progress,
 * builds the request text and picks backup file names. Header words are assembled byte by byte as
 * little-endian, independent of the host. NextBackupFileName proposes a name using a
 * caller-supplied existence test. CreateBackupFile's exclusive create then makes the file.
 */
#include "services/backup/NetBackupProtocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

NETBK_BLOCK_HEADER ParseBlockHeader(std::span<const uint8_t, NETBK_HEADER_SIZE> b) {
    NETBK_BLOCK_HEADER h;
    h.dwLength = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    h.dwType = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    return h;
}

NetBackupBlock ClassifyBlock(std::span<const uint8_t, NETBK_HEADER_SIZE> bytes, bool first) {
    // The status-line test runs only when first is set; later headers that begin with these
    // letters are classified by their type word.
    if (first && std::memcmp(bytes.data(), "HTTP/", 5) == 0)
        return NetBackupBlock::Refused;
    const NETBK_BLOCK_HEADER h = ParseBlockHeader(bytes);
    switch (h.dwType) {
    case NETBK_TYPE_DATA:
        // A data block of exactly 2048 bytes still counts as Data.
        return h.dwLength > NETBK_BLOCK_BUFFER_SIZE ? NetBackupBlock::TooLong : NetBackupBlock::Data;
    case NETBK_TYPE_END:
        return NetBackupBlock::End;
    case NETBK_TYPE_BUSY:
        return NetBackupBlock::Busy;
    default:
        return NetBackupBlock::Skip;
    }
}

void EncodeBlockHeader(const NETBK_BLOCK_HEADER& h, uint8_t out[NETBK_HEADER_SIZE]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = uint8_t(h.dwLength >> (8 * i));
        out[4 + i] = uint8_t(h.dwType >> (8 * i));
    }
}

uint8_t BackupPercent(uint64_t received, uint32_t sizeMB) {
    if (sizeMB == 0)
        return 0;
    // Shifting by 20 turns bytes into MiB. Example: 5 MiB received with sizeMB 10 gives (5242880 x
    // 100) >> 20 = 500, then 500 / 10 = 50.
    const uint64_t percent = ((received * 100) >> 20) / sizeMB;
    return uint8_t(std::min<uint64_t>(percent, 100));
}

std::string BuildNetworkBackupRequest(const NetBackupQuery& q, const std::string& localAddress) {
    for (char c : q.sessionId) {
        // Spaces, control characters, '&', '#' and DEL would end the request line or split the
        // query, so such ids give no request.
        if (static_cast<unsigned char>(c) <= ' ' || c == '&' || c == '#' || c == 0x7f)
            return {};
    }
    char query[256];
    const int n = std::snprintf(
        query, sizeof query,
        "Cookie=%s&Year=%d&Month=%d&Day=%d&Hour=%d&Minute=%d&Second=%d&Num=%d&CH=%d&Size=%d",
        q.sessionId.c_str(), q.year, q.month, q.day, q.hour, q.minute, q.second, q.disk, q.channel, q.sizeMB);
    // A negative result, or one of 256 or more, means the query did not fit the buffer.
    if (n < 0 || size_t(n) >= sizeof query)
        return {};
    // "/r/n" after "zh-tw" are plain characters: the device has always been
    // sent these two headers on one line.
    std::string text =
        std::string("GET /NetworkBk.cgi?") + query +
        " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw/r/nAccept-Encoding: gzip, deflate\r\n"
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
        "Host: " +
        localAddress + "\r\nConnection: Keep-Alive\r\n\r\n";
    if (text.size() > NETBK_REQUEST_LIMIT)
        return {};
    return text;
}

std::string BackupFileName(const std::string& folder, unsigned channel, int number) {
    char name[32];
    // %.2u and %.4d pad with zeros: channel 3 and number 7 give "/CH03_0007.dvr".
    std::snprintf(name, sizeof name, "/CH%.2u_%.4d.dvr", channel, number);
    return folder + name;
}

std::string TempBackupFileName(const std::string& folder, unsigned channel) {
    char name[32];
    std::snprintf(name, sizeof name, "/CH%.2u_Temp.dvr", channel);
    return folder + name;
}

std::string NextBackupFileName(const std::string& folder, unsigned channel,
                               const std::function<bool(const std::string&)>& exists) {
    for (int n = 1; n <= 9999; ++n) {
        std::string path = BackupFileName(folder, channel, n);
        if (!exists(path))
            return path;
    }
    return TempBackupFileName(folder, channel);
}

bool BackupFileExists(const std::string& path) {
    // A file that exists but cannot be opened for reading and writing counts as absent here;
    // CreateBackupFile's O_EXCL then refuses that name.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool CreateBackupFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::string WithoutTrailingSlash(const std::string& folder) {
    // A lone "/" is kept, and only one slash is removed: "/a//" becomes "/a/".
    if (folder.size() > 1 && folder.back() == '/')
        return folder.substr(0, folder.size() - 1);
    return folder;
}
