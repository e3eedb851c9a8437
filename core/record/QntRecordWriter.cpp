/*
 * Writes one ".qnt" file through RecordFile. Create resets the counters, and WriteFileHeader
 * appends the 90 header bytes. WriteFrameRecord appends each record with a single write and stores
 * the file end in the index buffer. Finish, or Fail after an error, rewrites the header with the
 * count and the last time value, appends the index and closes. Because entry n holds the end of
 * record n, which is also the start of record n+1, an index of count entries lists the start of
 * every record.
 */
#include "core/record/QntRecordWriter.h"

#include <cstring>

namespace {
// 20000 entries.
constexpr DWORD kIndexEntries = 160000 / 8;
}

QntRecordWriter::QntRecordWriter()
    : m_lpFrameBuffer(new BYTE[kRecordPayloadMax + 64]), m_lpIndexBuffer(new DWORD[kIndexEntries]()) {}

bool QntRecordWriter::Create(const std::string& path) {
    m_dwFrameCounter = 0;
    m_dwFilePosition = 0;
    m_lastTimeStamp = 0;
    m_headerWritten = false;
    std::memset(m_lpIndexBuffer.get(), 0, sizeof(DWORD) * kIndexEntries);
    return m_file.Create(path);
}

int QntRecordWriter::WriteFileHeader(const QntHeaderInfo& info) {
    m_info = info;
    BuildQntHeader(m_abyFileHeader, info);
    BYTE bytes[kQntFileHeaderBytes];
    std::memcpy(bytes, m_abyFileHeader, kQntHeaderBytes);
    BuildQntHeaderTail(bytes + kQntHeaderBytes);
    if (!m_file.Append(bytes, sizeof bytes))
        return 0;
    m_headerWritten = true;
    m_dwFilePosition = m_file.End();
    // Entry 0 is where record 1 starts; in a file that began empty this is 90.
    m_lpIndexBuffer[0] = m_dwFilePosition;
    return int(kQntFileHeaderBytes);
}

bool QntRecordWriter::RewriteHeader() {
    return m_file.WriteAt(0, m_abyFileHeader, kQntHeaderBytes);
}

// Changes only the in-memory image; RewriteHeader puts it in the file.
void QntRecordWriter::UpdateFirstFrameTime(DWORD timeStamp) {
    m_info.firstTimeStamp = timeStamp;
    BuildQntHeader(m_abyFileHeader, m_info);
}

bool QntRecordWriter::UpdateFileHeader(DWORD recordCount, DWORD lastTimeStamp) {
    m_info.recordCount = recordCount;
    m_info.lastTimeStamp = lastTimeStamp;
    BuildQntHeader(m_abyFileHeader, m_info);
    return RewriteHeader();
}

bool QntRecordWriter::WriteIndex(DWORD count) {
    const std::string index = BuildQntIndex(m_lpIndexBuffer.get(), count);
    return m_file.Append(reinterpret_cast<const BYTE*>(index.data()), index.size());
}

bool QntRecordWriter::WriteFrameRecord(const FrameInfo_Struct& info, const BYTE* payload) {
    // The limit keeps index entry m_dwFrameCounter + 1, set below, inside the buffer.
    if (!m_file.IsOpen() || m_dwFrameCounter + 1 >= kIndexEntries)
        return false;
    FrameInfo_Struct rec = info;
    rec.dwFrameNumber = m_dwFrameCounter + 1;
    if (rec.dwFrameNumber == 1) {
        // The first record's time value goes into the header before that record is appended.
        UpdateFirstFrameTime(rec.dwTimeStamp);
        if (!RewriteHeader())
            return false;
    }
    if (rec.dwLength > kRecordPayloadMax)
        return false;
    // The record is built in the frame buffer and written with one write.
    BYTE* buf = m_lpFrameBuffer.get();
    const size_t headBytes = BuildQntRecordHead(buf, rec);
    std::memcpy(buf + headBytes, payload, rec.dwLength);
    if (!m_file.Append(buf, headBytes + rec.dwLength))
        return false;
    m_dwFrameCounter = rec.dwFrameNumber;
    m_lastTimeStamp = rec.dwTimeStamp;
    m_dwFilePosition = m_file.End();
    // With a 90-byte header, a first frame of 1000 bytes and a 31-byte head, entry 1 is 1121.
    m_lpIndexBuffer[m_dwFrameCounter] = m_dwFilePosition;
    return true;
}

// A file that is not open counts as done. Otherwise the header is written if it is missing, then
// the header with the count and the index, and the file is closed even after an error.
bool QntRecordWriter::Finish() {
    if (!m_file.IsOpen())
        return true;
    bool ok = true;
    if (!m_headerWritten)
        ok = WriteFileHeader(m_info) != 0;
    ok = ok && UpdateFileHeader(m_dwFrameCounter, m_lastTimeStamp) && WriteIndex(m_dwFrameCounter);
    if (!m_file.Close())
        ok = false;
    return ok;
}

bool QntRecordWriter::Fail() {
    if (!m_file.IsOpen())
        return false;
    // Cuts off any partial record after the last whole one. Without a header there is nothing to
    // describe, so the result is false while the file still gets closed.
    bool ok = m_headerWritten && m_file.TruncateTo(m_dwFilePosition) &&
              UpdateFileHeader(m_dwFrameCounter, m_lastTimeStamp) && WriteIndex(m_dwFrameCounter);
    if (!m_file.Close())
        ok = false;
    return ok;
}

bool QntRecordWriter::RemoveMadeFile() {
    m_file.Close();
    return m_file.RemoveMadeFile();
}
