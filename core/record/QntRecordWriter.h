// Writes one ".qnt" recording file: the header (rewritten in place for the
// first time value and at close), the framed records, and the closing index.
// Every write is checked; after a failed write the file is cut back to the
// last whole record and closed with a header and index that describe it.
#pragma once

#include "core/record/QntFormat.h"
#include "core/record/RecordFile.h"
#include "core/stream/FrameInfo_Struct.h"

#include <memory>
#include <string>

// Longest payload a record carries: one receive slot.
constexpr DWORD kRecordPayloadMax = 102400;

class QntRecordWriter {
  public:
    QntRecordWriter();

    // Creates (or empties) the file. Nothing is written yet.
    bool Create(const std::string& path);
    bool IsOpen() const { return m_file.IsOpen(); }
    const std::string& Path() const { return m_file.Path(); }
    // The last Create opened its file; the errno of the first failed call
    // since (0: none given); see RecordFile.
    bool Opened() const { return m_file.Opened(); }
    int Error() const { return m_file.Error(); }
    // Removes the file the last Create made (closed first), never one that
    // was there before; see RecordFile.
    bool RemoveMadeFile();

    // WriteFileHeader: the 90 bytes at the current end; header values from info.
    int WriteFileHeader(const QntHeaderInfo& info);
    bool HeaderWritten() const { return m_headerWritten; }

    // Writes the frame as the next record (number = records so far + 1).
    // false on a write error (the caller then ends the recording with Fail).
    bool WriteFrameRecord(const FrameInfo_Struct& info, const BYTE* payload);

    // Closes the file: header with the count and last time value, the index.
    bool Finish();
    // After a write error: cut the file back to the last whole record, write
    // the header and index for the records kept, close. false when even that
    // failed (the file is then left as it is and must not be trusted).
    bool Fail();
    // Leaves the file open for a later session (manual recorder).
    DWORD RecordCount() const { return m_dwFrameCounter; }
    DWORD FilePosition() const { return m_dwFilePosition; }
    DWORD LastTimeStamp() const { return m_lastTimeStamp; }

    void UpdateFirstFrameTime(DWORD timeStamp);
    bool UpdateFileHeader(DWORD recordCount, DWORD lastTimeStamp);
    bool WriteIndex(DWORD count);

  private:
    bool RewriteHeader();

    RecordFile m_file;
    BYTE m_abyFileHeader[kQntHeaderBytes]{};
    std::unique_ptr<BYTE[]> m_lpFrameBuffer;
    std::unique_ptr<DWORD[]> m_lpIndexBuffer; // record offsets (160000 bytes: 20000 entries of 8 bytes)
    DWORD m_dwFrameCounter = 0;
    DWORD m_dwFilePosition = 0;
    DWORD m_lastTimeStamp = 0;
    bool m_headerWritten = false;
    QntHeaderInfo m_info;
};
