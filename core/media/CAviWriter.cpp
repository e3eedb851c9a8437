/*
 * Writes bitmaps or raw pixel rows to an AVI file through CAviEncoder, using a small state
 * machine. m_nState indexes two tables of member functions: 0 goes to the Closed handlers, 1 to
 * First, and 2 to Write. The first append calls SetUp, which fills in the stream header and
 * options, opens the encoder and moves the state to 2. A failed setup goes through SetUpFailed,
 * which closes the writer for good and shows an error message. Only BitmapWrite uses
 * m_pFrameBuffer, to turn a bitmap into bottom-up 32-bit rows.
 */
#include "core/media/CAviWriter.h"

#include "core/media/CAviEncoder.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"

#include <cstring>
#include <new>

namespace {
// String-table ids for the error caption and the rendering-failed message.
constexpr unsigned kCaptionError = 4024;
constexpr unsigned kRenderingFailed = 4025;
// Passed to the encoder as its group size, so a key frame comes every 15 frames.
constexpr DWORD kKeyFrameEvery = 15;
} // namespace

// The writer starts in state 1, so the first append of either kind sets it up.
CAviWriter::CAviWriter(const char* fileName)
    : m_nFrameIndex(0),
      m_szFileName(fileName != nullptr ? fileName : ""), m_StreamInfo{}, m_CompressOptions{}, m_nWidth(0),
      m_nHeight(0), m_nBitsPerPixel(0),
      m_nState(1), m_pfnAppendBitmap{&CAviWriter::BitmapClosed, &CAviWriter::BitmapFirst,
                                     &CAviWriter::BitmapWrite},
      m_pfnAppendPixels{&CAviWriter::PixelsClosed, &CAviWriter::PixelsFirst, &CAviWriter::PixelsWrite} {}

CAviWriter::~CAviWriter() {
    ReleaseAll();
}

HRESULT CAviWriter::AppendBitmapFrame(const RawBitmap& bitmap) {
    // Calls the handler for the current state. The pixel tables below work the same way.
    return (this->*m_pfnAppendBitmap[m_nState])(bitmap);
}

HRESULT CAviWriter::AppendPixelFrame(int width, int height, const void* pixels, int bitsPerPixel) {
    return (this->*m_pfnAppendPixels[m_nState])(width, height, pixels, bitsPerPixel);
}

void CAviWriter::ReleaseAll() {
    // The state is set to 0 first, so every later append returns E_FAIL, even if finishing the
    // file fails.
    m_nState = 0;
    if (m_pAviFile != nullptr && !m_pAviFile->Close())
        platform::DebugOutput("CAviWriter::ReleaseAll : finishing the file failed\n");
    m_pAviFile.reset();
    // Swapping with an empty vector frees the buffer's memory, not just its contents.
    std::vector<BYTE>().swap(m_pFrameBuffer);
}

HRESULT CAviWriter::SetUpFailed() {
    ReleaseAll();
    platform::ShowMessageId(kRenderingFailed, platform::MB_ICONERROR,
                            platform::LoadStringText(kCaptionError));
    return E_FAIL;
}

// Returns false, leaving the state at 1, on bad arguments, no memory or a failed Open. The caller
// then calls SetUpFailed, which releases the half-opened encoder.
bool CAviWriter::SetUp(int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    // One buffer for every frame, taken once.
    try {
        // The buffer is always 4 bytes a pixel, even for 24-bit input. For example, 320 x 240
        // gives 307200 bytes, which also becomes the suggested buffer size.
        m_pFrameBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }

    m_StreamInfo = AviStreamInfo{};
    m_StreamInfo.fccType = kStreamTypeVideo;
    m_StreamInfo.fccHandler = MakeFourCC('M', 'P', 'G', '4');
    // A scale and rate of 1 make each frame last one second.
    m_StreamInfo.dwScale = 1;
    m_StreamInfo.dwRate = 1;
    m_StreamInfo.dwQuality = -1;
    m_StreamInfo.dwSuggestedBufferSize = static_cast<DWORD>(m_pFrameBuffer.size());
    m_StreamInfo.rcFrame = AviRect{0, 0, width, height};
    // The zero-filled header keeps the name's last byte as the terminator.
    std::strncpy(m_StreamInfo.szName, "Video Stream", sizeof(m_StreamInfo.szName) - 1);

    m_CompressOptions = AviCompressOptions{};
    m_CompressOptions.fccType = kStreamTypeVideo;
    m_CompressOptions.fccHandler = MakeFourCC('M', 'P', 'G', '4');
    m_CompressOptions.dwFlags = kCompressKeyFrames | kCompressValid;
    m_CompressOptions.dwKeyFrameEvery = kKeyFrameEvery;

    CAviEncoder::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.scale = static_cast<int>(m_StreamInfo.dwScale);
    settings.rate = static_cast<int>(m_StreamInfo.dwRate);
    settings.keyFrameEvery = static_cast<int>(m_CompressOptions.dwKeyFrameEvery);
    settings.bitsPerPixel = bitsPerPixel;
    m_pAviFile = std::make_unique<CAviEncoder>();
    if (!m_pAviFile->Open(m_szFileName, settings))
        return false;
    m_nWidth = width;
    m_nHeight = height;
    m_nBitsPerPixel = bitsPerPixel;
    m_nState = 2;
    return true;
}

HRESULT CAviWriter::BitmapFirst(const RawBitmap& bitmap) {
    // The bitmap path always sets up 32-bit input, whatever the bitmap's own depth.
    if (!bitmap.IsValid() || !SetUp(bitmap.width, bitmap.height, 32))
        return SetUpFailed();
    return BitmapWrite(bitmap);
}

HRESULT CAviWriter::BitmapWrite(const RawBitmap& bitmap) {
    // A writer set up with 24-bit pixels refuses bitmaps, because m_nBitsPerPixel is not 32.
    if (!bitmap.IsValid() || bitmap.width != m_nWidth || bitmap.height != m_nHeight || m_nBitsPerPixel != 32)
        return E_FAIL;
    // Bottom-up 32-bit rows into the frame buffer.
    const int srcBytes = bitmap.bitsPerPixel / 8;
    const size_t rowSize = static_cast<size_t>(m_nWidth) * 4;
    for (int y = 0; y < m_nHeight; ++y) {
        // Buffer row 0 gets the bitmap's last row, so a top-down bitmap turns into bottom-up rows.
        // Each pixel's first three bytes are copied, and the fourth is set to 0.
        const BYTE* src =
            bitmap.bits + static_cast<size_t>(m_nHeight - 1 - y) * static_cast<size_t>(bitmap.stride);
        BYTE* dst = m_pFrameBuffer.data() + static_cast<size_t>(y) * rowSize;
        for (int x = 0; x < m_nWidth; ++x) {
            std::memcpy(dst + 4 * x, src + x * srcBytes, 3);
            dst[4 * x + 3] = 0;
        }
    }
    if (!m_pAviFile->WriteFrame(m_pFrameBuffer.data(), static_cast<int>(rowSize), false))
        return E_FAIL;
    ++m_nFrameIndex;
    return S_OK;
}

HRESULT CAviWriter::PixelsFirst(int width, int height, const void* pixels, int bitsPerPixel) {
    if (pixels == nullptr || !SetUp(width, height, bitsPerPixel))
        return SetUpFailed();
    return PixelsWrite(width, height, pixels, bitsPerPixel);
}

HRESULT CAviWriter::PixelsWrite(int width, int height, const void* pixels, int bitsPerPixel) {
    if (pixels == nullptr || width != m_nWidth || height != m_nHeight || bitsPerPixel != m_nBitsPerPixel)
        return E_FAIL;
    // The stride is the unpadded row size. For example, width 3 at 24 bits gives 9 bytes. A failed
    // write returns E_FAIL but leaves the writer open.
    if (!m_pAviFile->WriteFrame(static_cast<const BYTE*>(pixels), width * bitsPerPixel / 8, false))
        return E_FAIL;
    ++m_nFrameIndex;
    return S_OK;
}
