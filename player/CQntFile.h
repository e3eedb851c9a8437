// An open ".qnt" recording on disk: its header and the frames found so far.
// The file is read in pieces (never mapped, so a file cut short under us
// cannot bring the program down); Rescan picks up records appended since the
// last scan.
#pragma once

#include "player/QntReader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

class CQntFile {
  public:
    enum OpenResult { Opened, CannotOpen, NotARecording, TooShort };

    // TooShort: fewer bytes than a header (a download that has not begun).
    OpenResult Open(const QString& path);
    // Reads the records added since the last scan; returns how many were new.
    size_t Rescan();
    void Close();

    bool IsOpen() const { return m_file.isOpen() && m_hasHeader; }
    const QntFileHeader& Header() const { return m_header; }
    const std::vector<QntFrame>& Frames() const { return m_frames; }
    QntStatus Status() const { return m_status; }
    // The JPEG of a frame; empty when it can no longer be read.
    QByteArray ReadPayload(const QntFrame& frame);

  private:
    QFile m_file;
    bool m_hasHeader = false;
    QntFileHeader m_header;
    std::vector<QntFrame> m_frames;
    uint64_t m_nextOffset = QNT_RECORDS_OFFSET;
    QntStatus m_status = QntStatus::Incomplete;
};
