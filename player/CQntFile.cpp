/*
 * Reads a recording through a plain QFile: Open checks the header and does a first Rescan; each
 * later Rescan resumes at m_nextOffset, the first byte after the last whole record, and appends
 * the frames found with absolute file offsets. ReadPayload then reads one frame's bytes on demand.
 * Close resets all state so the object can be opened again.
 */
#include "player/CQntFile.h"

namespace {
// First piece size, 1 MiB; Rescan doubles it when a piece holds no whole record.
constexpr qint64 kChunk = 1 << 20;

std::span<const uint8_t> Bytes(const QByteArray& data) {
    return {reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())};
}
} // namespace

CQntFile::OpenResult CQntFile::Open(const QString& path) {
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return CannotOpen;
    const QByteArray head = m_file.read(qint64(QNT_RECORDS_OFFSET));
    if (head.size() < qsizetype(QNT_RECORDS_OFFSET))
        return TooShort;
    if (!ParseQntHeader(Bytes(head), &m_header)) {
        m_file.close();
        return NotARecording;
    }
    m_hasHeader = true;
    Rescan();
    return Opened;
}

size_t CQntFile::Rescan() {
    if (!m_file.isOpen())
        return 0;
    // A file opened while still too short has no header yet; it is read here once enough bytes
    // exist.
    if (!m_hasHeader) {
        m_file.seek(0);
        const QByteArray head = m_file.read(qint64(QNT_RECORDS_OFFSET));
        if (head.size() < qsizetype(QNT_RECORDS_OFFSET) || !ParseQntHeader(Bytes(head), &m_header))
            return 0;
        m_hasHeader = true;
    }
    const size_t before = m_frames.size();
    qint64 chunk = kChunk;
    for (;;) {
        const qint64 size = m_file.size();
        if (qint64(m_nextOffset) > size || !m_file.seek(qint64(m_nextOffset)))
            break;
        const QByteArray data = m_file.read(chunk);
        // Only a piece that reaches the end of the file decides the status; earlier pieces may
        // just end inside a record.
        const bool toEnd = qint64(m_nextOffset) + data.size() >= size;
        QntScan scan = ScanQntRecords(Bytes(data), 0);
        for (QntFrame& f : scan.frames) {
            // Offsets from the scan are relative to the piece. Example: piece at 90, payload at 31
            // inside it, stored as 121.
            f.payloadOffset += m_nextOffset;
            m_frames.push_back(f);
        }
        m_nextOffset += scan.nextOffset;
        if (toEnd) {
            m_status = scan.status;
            break;
        }
        if (scan.frames.empty()) {
            // A record (or the index) longer than the piece read: read more at once.
            if (chunk >= size)
                break;
            chunk *= 2;
        }
    }
    return m_frames.size() - before;
}

QByteArray CQntFile::ReadPayload(const QntFrame& frame) {
    if (!m_file.isOpen() || !m_file.seek(qint64(frame.payloadOffset)))
        return {};
    QByteArray data = m_file.read(qint64(frame.payloadLength));
    // A short read counts as unreadable rather than returning part of a picture.
    return data.size() == qsizetype(frame.payloadLength) ? data : QByteArray();
}

void CQntFile::Close() {
    m_file.close();
    m_hasHeader = false;
    m_header = QntFileHeader();
    m_frames.clear();
    m_nextOffset = QNT_RECORDS_OFFSET;
    m_status = QntStatus::Incomplete;
}
