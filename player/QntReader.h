// Reading ".qnt" recording files: the 90-byte file header and the framed
// JPEG records after it. Pure functions over the file's bytes; every length
// is checked against the bytes there are. A file still being written simply
// ends inside a record, and a later scan goes on from where this one stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct QntTime {
    uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

struct QntFileHeader {
    std::string model;        // four characters
    QntTime created;          // local time of creation
    uint32_t firstTime = 0;   // time value of the first record
    uint32_t lastTime = 0;    // time value of the last record (at close)
    uint32_t recordCount = 0; // at close; 0 while recording
    uint8_t deviceAddress[4] = {};
    uint8_t kind = 0; // 1 alarm recording, 0 manual recording
    std::string userName;
};

struct QntFrame {
    uint64_t payloadOffset = 0;
    uint32_t payloadLength = 0;
    uint32_t recordNumber = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t timeValue = 0; // milliseconds
    uint8_t channel = 0;
    bool videoLoss = false;
};

enum class QntStatus {
    Incomplete, // the bytes end inside a record: more may follow
    Complete,   // the closing index follows the last record
    Damaged,    // something that is neither a record nor the index follows
};

struct QntScan {
    std::vector<QntFrame> frames;
    uint64_t nextOffset = 0; // first byte after the last whole record
    QntStatus status = QntStatus::Incomplete;
};

constexpr uint16_t QNT_MAGIC = 0x5A51;
constexpr uint16_t QNT_HEADER_LENGTH = 88;
constexpr uint64_t QNT_RECORDS_OFFSET = 0x5A;
constexpr uint32_t QNT_FLAGS_PLAIN = 0xE00000FF;
constexpr uint32_t QNT_FLAGS_VIDEO_LOSS = 0xE00008FF;

// False when the bytes do not start with a recording file's header.
bool ParseQntHeader(std::span<const uint8_t> bytes, QntFileHeader* header);
// Reads whole records from offset on (QNT_RECORDS_OFFSET for a new file).
QntScan ScanQntRecords(std::span<const uint8_t> bytes, uint64_t offset);
