// Appends pictures, given as bitmaps or as raw pixel rows, to an AVI file
// with an MPEG-4 video stream at one frame a second.
#pragma once

#include "core/media/AviTypes.h"
#include "core/media/RawBitmap.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class CAviEncoder;

class CAviWriter {
  public:
    explicit CAviWriter(const char* fileName);
    ~CAviWriter(); // ReleaseAll
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;

    // The first append sets the file up from the picture's size; every frame
    // must have that size. A failed set-up shows "Error Occured While
    // Rendering the Movie" and leaves the writer closed (E_FAIL from then on).
    HRESULT AppendBitmapFrame(const RawBitmap& bitmap);
    // pixels: bottom-up rows of exactly width x bitsPerPixel / 8 bytes (24 or 32 bits).
    HRESULT AppendPixelFrame(int width, int height, const void* pixels, int bitsPerPixel);
    // Finishes the file and closes the writer for good.
    void ReleaseAll();

    int State() const { return m_nState; }
    long FrameIndex() const { return m_nFrameIndex; }
    size_t FrameBufferSize() const { return m_pFrameBuffer.size(); }
    const AviStreamInfo& StreamInfo() const { return m_StreamInfo; }
    const AviCompressOptions& CompressOptions() const { return m_CompressOptions; }

  private:
    using AppendBitmapFn = HRESULT (CAviWriter::*)(const RawBitmap&);
    using AppendPixelsFn = HRESULT (CAviWriter::*)(int, int, const void*, int);

    HRESULT BitmapClosed(const RawBitmap&) { return E_FAIL; }
    HRESULT BitmapFirst(const RawBitmap& bitmap);
    HRESULT BitmapWrite(const RawBitmap& bitmap);
    HRESULT PixelsClosed(int, int, const void*, int) { return E_FAIL; }
    HRESULT PixelsFirst(int width, int height, const void* pixels, int bitsPerPixel);
    HRESULT PixelsWrite(int width, int height, const void* pixels, int bitsPerPixel);

    bool SetUp(int width, int height, int bitsPerPixel);
    HRESULT SetUpFailed();

    std::vector<BYTE> m_pFrameBuffer;
    long m_nFrameIndex;
    std::string m_szFileName;
    std::unique_ptr<CAviEncoder> m_pAviFile;
    AviStreamInfo m_StreamInfo;
    AviCompressOptions m_CompressOptions;
    int m_nWidth;
    int m_nHeight;
    int m_nBitsPerPixel;
    int m_nState; // 0 closed, 1 nothing written yet, 2 streams ready
    AppendBitmapFn m_pfnAppendBitmap[3];
    AppendPixelsFn m_pfnAppendPixels[3];
};
