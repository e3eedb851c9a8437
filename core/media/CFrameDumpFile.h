// A raw frame dump: an 80-byte header, then every frame wrapped in two
// copies of a 40-byte record (record, payload, record). All values are
// little-endian.
#pragma once

#include "platform/WinTypes.h"

#include <cstdio>
#include <string>

struct FRAMEDUMP_HEADER {
    DWORD dwFrameCount;        // frames written when the header was last written
    DWORD dwReserved;          // 0
    DWORD dwLatestTimeSeconds; // time of the latest frame in seconds
    BYTE byReserved[68];       // 0
};
static_assert(sizeof(FRAMEDUMP_HEADER) == 80, "the dump header is 80 bytes");

inline constexpr size_t kFrameDumpRecordSize = 40;
inline constexpr DWORD kFrameDumpMagic = 0xADFBCE23u;

class CFrameDumpFile {
  public:
    // Stores the name and the three settings; the file is created (replacing
    // any old one) by the first frame written.
    CFrameDumpFile(std::string fileName, int a, int b, int c);
    // Writes the header once more and closes the file.
    ~CFrameDumpFile();
    CFrameDumpFile(const CFrameDumpFile&) = delete;
    CFrameDumpFile& operator=(const CFrameDumpFile&) = delete;

    // Long form: the caller's time and four values. Returns 0, or -1 when the
    // file cannot be created or written (then every later call fails too).
    int WriteFrame(const void* payload, DWORD length, BYTE b1, BYTE b2, BYTE b3, DWORD timeMs, DWORD w1,
                   DWORD w2, DWORD w3, DWORD w4);
    // Short form: the tick count and the local date and time.
    int WriteFrame(const void* payload, DWORD length, BYTE b1, BYTE b2);
    // Writes the header at offset 0 and goes back to the end of the file.
    int WriteHeader();

    int FrameCount() const { return m_nFrameCounter; }
    bool IsOpen() const { return m_pFile != nullptr; }

  private:
    int Open();
    int WriteRecord(const BYTE* record, const void* payload, DWORD length);

    FRAMEDUMP_HEADER m_Header;
    FILE* m_pFile;
    int m_nFrameCounter;
    int m_nSettingC;
    int m_nSettingB;
    std::string m_strFileName;
    int m_nSettingA;
    bool m_fFailed;
};
