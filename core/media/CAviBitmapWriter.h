// Appends bitmaps to an AVI file at a given frame rate. The compression is
// FFmpeg's MPEG-4 (part 2) encoder; every frame is written as a key frame.
#pragma once

#include "core/media/AviTypes.h"
#include "core/media/RawBitmap.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CAviEncoder;

class CAviBitmapWriter {
  public:
    // width, height: the frame size; a negative value takes the first frame's.
    CAviBitmapWriter(const char* fileName, int width, int height);
    ~CAviBitmapWriter();
    CAviBitmapWriter(const CAviBitmapWriter&) = delete;
    CAviBitmapWriter& operator=(const CAviBitmapWriter&) = delete;

    // FALSE for a frame of another size (the writer stays usable) and after
    // any failure to create, set up or write the file (then for good).
    BOOL AddFrame(const RawBitmap& bitmap, float framesPerSecond);
    BOOL IsOK() const { return m_fOK; }
    // Sets the encoder up for the stream with the compression options.
    BOOL MakeCompressedStream();

    long FrameIndex() const { return m_nFrameIndex; }
    const AviStreamInfo& StreamInfo() const { return m_StreamInfo; }
    const AviCompressOptions& CompressOptions() const { return m_CompressOptions; }

  private:
    std::unique_ptr<CAviEncoder> m_pAviFile;
    std::string m_strFileName;
    int m_nWidth;
    int m_nHeight;
    AviStreamInfo m_StreamInfo;
    AviCompressOptions m_CompressOptions;
    long m_nFrameIndex;
    BOOL m_fOK;
};
