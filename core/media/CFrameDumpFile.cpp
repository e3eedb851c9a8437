/*
 * Writes a raw dump of frames to one file. Open creates the file on the first frame and reserves
 * the 80-byte header. Each WriteFrame builds a 40-byte little-endian record and WriteRecord writes
 * it, the payload and the record again. The header, held in m_Header, is rewritten in place every
 * tenth frame and in the destructor. Any failed create or write sets m_fFailed, which stops all
 * later writes, header included.
 */
#include "core/media/CFrameDumpFile.h"

#include "core/media/ByteOrder.h"
#include "platform/Trace.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace {

DWORD TickCount() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

CFrameDumpFile::CFrameDumpFile(std::string fileName, int a, int b, int c)
    : m_Header{}, m_pFile(nullptr), m_nFrameCounter(0), m_nSettingC(c), m_nSettingB(b),
      m_strFileName(std::move(fileName)), m_nSettingA(a), m_fFailed(false) {}

CFrameDumpFile::~CFrameDumpFile() {
    if (m_pFile == nullptr)
        return;
    // Rewrites the header so it holds the final frame count. The file is closed even when that
    // fails.
    WriteHeader();
    if (std::fclose(m_pFile) != 0)
        platform::DebugOutput("CFrameDumpFile::~CFrameDumpFile : closing the dump file failed\n");
    m_pFile = nullptr;
}

int CFrameDumpFile::Open() {
    // Once the file is open, later calls do nothing. "wb" replaces any old file.
    if (m_pFile != nullptr)
        return 0;
    m_pFile = std::fopen(m_strFileName.c_str(), "wb");
    if (m_pFile == nullptr) {
        platform::DebugOutput("CFrameDumpFile::Open : the dump file cannot be created\n");
        m_fFailed = true;
        return -1;
    }
    // The header's place; WriteHeader fills it.
    const FRAMEDUMP_HEADER empty{};
    if (std::fwrite(&empty, sizeof(empty), 1, m_pFile) != 1) {
        m_fFailed = true;
        return -1;
    }
    return 0;
}

int CFrameDumpFile::WriteHeader() {
    if (m_pFile == nullptr || m_fFailed)
        return -1;
    // The header is written byte by byte in little-endian order: count at 0, the reserved value at
    // 4, seconds at 8, and 68 reserved bytes from 12.
    BYTE bytes[sizeof(FRAMEDUMP_HEADER)] = {};
    PutLE32(bytes + 0, m_Header.dwFrameCount);
    PutLE32(bytes + 4, m_Header.dwReserved);
    PutLE32(bytes + 8, m_Header.dwLatestTimeSeconds);
    std::memcpy(bytes + 12, m_Header.byReserved, sizeof(m_Header.byReserved));
    // Seeking back to the end makes the next record append after the last frame. The flush puts
    // the new header on disk.
    if (std::fseek(m_pFile, 0, SEEK_SET) != 0 || std::fwrite(bytes, sizeof(bytes), 1, m_pFile) != 1 ||
        std::fseek(m_pFile, 0, SEEK_END) != 0 || std::fflush(m_pFile) != 0) {
        platform::DebugOutput("CFrameDumpFile::WriteHeader : write failed\n");
        m_fFailed = true;
        return -1;
    }
    return 0;
}

int CFrameDumpFile::WriteRecord(const BYTE* record, const void* payload, DWORD length) {
    // The payload is skipped when its length is 0, leaving the two record copies side by side.
    if (std::fwrite(record, kFrameDumpRecordSize, 1, m_pFile) != 1 ||
        (length > 0 && std::fwrite(payload, length, 1, m_pFile) != 1) ||
        std::fwrite(record, kFrameDumpRecordSize, 1, m_pFile) != 1) {
        platform::DebugOutput("CFrameDumpFile::WriteFrame : write failed\n");
        m_fFailed = true;
        return -1;
    }
    // The counter has already been raised, so the header is rewritten after frames 10, 20, 30 and
    // so on.
    if (m_nFrameCounter % 10 == 0)
        return WriteHeader();
    return 0;
}

int CFrameDumpFile::WriteFrame(const void* payload, DWORD length, BYTE b1, BYTE b2, BYTE b3, DWORD timeMs,
                               DWORD w1, DWORD w2, DWORD w3, DWORD w4) {
    if (m_fFailed || (payload == nullptr && length > 0) || Open() != 0)
        return -1;
    BYTE record[kFrameDumpRecordSize] = {};
    // The record carries the counter from before the increment, so the first frame is number 0.
    // Bytes 19 to 23 stay zero.
    PutLE32(record + 0, static_cast<DWORD>(m_nFrameCounter));
    PutLE32(record + 4, timeMs);
    PutLE32(record + 8, length);
    PutLE32(record + 12, kFrameDumpMagic);
    record[16] = b1;
    record[17] = b2;
    record[18] = b3;
    PutLE32(record + 24, w1);
    PutLE32(record + 28, w2);
    PutLE32(record + 32, w3);
    PutLE32(record + 36, w4);
    ++m_nFrameCounter;
    m_Header.dwFrameCount = static_cast<DWORD>(m_nFrameCounter);
    // For example, a timeMs of 12345 gives 12 seconds in the header.
    m_Header.dwLatestTimeSeconds = timeMs / 1000;
    return WriteRecord(record, payload, length);
}

int CFrameDumpFile::WriteFrame(const void* payload, DWORD length, BYTE b1, BYTE b2) {
    if (m_fFailed || (payload == nullptr && length > 0) || Open() != 0)
        return -1;
    // The tick is read twice: the header gets the first reading and the record the second.
    const DWORD headerTick = TickCount();
    const DWORD recordTick = TickCount();
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);

    BYTE record[kFrameDumpRecordSize] = {};
    PutLE32(record + 0, static_cast<DWORD>(m_nFrameCounter));
    PutLE32(record + 4, recordTick);
    PutLE32(record + 8, length);
    PutLE32(record + 12, kFrameDumpMagic);
    record[16] = b1;
    // b2 goes to offset 18, and offset 17 stays zero.
    record[18] = b2;
    // Eight 16-bit fields from offset 24: year, month 1 to 12, weekday with 0 for Sunday, day,
    // hour, minute, second and millisecond.
    PutLE16(record + 24, static_cast<unsigned>(local.tm_year + 1900));
    PutLE16(record + 26, static_cast<unsigned>(local.tm_mon + 1));
    PutLE16(record + 28, static_cast<unsigned>(local.tm_wday));
    PutLE16(record + 30, static_cast<unsigned>(local.tm_mday));
    PutLE16(record + 32, static_cast<unsigned>(local.tm_hour));
    PutLE16(record + 34, static_cast<unsigned>(local.tm_min));
    PutLE16(record + 36, static_cast<unsigned>(local.tm_sec));
    PutLE16(record + 38, static_cast<unsigned>(millis));
    ++m_nFrameCounter;
    m_Header.dwFrameCount = static_cast<DWORD>(m_nFrameCounter);
    m_Header.dwLatestTimeSeconds = headerTick / 1000;
    return WriteRecord(record, payload, length);
}
