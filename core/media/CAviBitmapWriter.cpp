/*
 * Turns bitmaps into 32-bit DIBs and writes them, all at one size, to a CAviEncoder. The first
 * accepted frame fills in the stream header and compression options from its own size and the
 * given frame rate, then opens the encoder. A failed setup or write clears m_fOK, and every later
 * AddFrame returns FALSE.
 */
#include "core/media/CAviBitmapWriter.h"

#include "core/media/CAviEncoder.h"
#include "core/media/DibFromBitmap.h"

#include <cmath>

namespace {
// The rate is stored as frames per second x 100 against a scale of 100. For example, 29.97 fps
// gives a dwRate of 2997, and 100 / 2997 seconds a frame.
constexpr DWORD kRateScale = 100;
constexpr DWORD kOptionsParameterSize = 120;
} // namespace

CAviBitmapWriter::CAviBitmapWriter(const char* fileName, int width, int height)
    : m_strFileName(fileName != nullptr ? fileName : ""), m_nWidth(width),
      m_nHeight(height), m_StreamInfo{}, m_CompressOptions{}, m_nFrameIndex(0), m_fOK(TRUE) {}

// Close flushes the encoder and writes the AVI trailer. A writer whose first frame never came has
// nothing to close.
CAviBitmapWriter::~CAviBitmapWriter() {
    if (m_pAviFile != nullptr)
        m_pAviFile->Close();
}

// The frame size comes from rcFrame, and the input is always 32-bit. dwKeyFrameEvery is left at 0
// here, so the encoder uses its default group size.
BOOL CAviBitmapWriter::MakeCompressedStream() {
    CAviEncoder::Settings settings;
    settings.width = m_StreamInfo.rcFrame.right - m_StreamInfo.rcFrame.left;
    settings.height = m_StreamInfo.rcFrame.bottom - m_StreamInfo.rcFrame.top;
    settings.scale = static_cast<int>(m_StreamInfo.dwScale);
    settings.rate = static_cast<int>(m_StreamInfo.dwRate);
    settings.keyFrameEvery = static_cast<int>(m_CompressOptions.dwKeyFrameEvery);
    settings.bitsPerPixel = 32;
    auto encoder = std::make_unique<CAviEncoder>();
    if (!encoder->Open(m_strFileName, settings))
        return FALSE;
    m_pAviFile = std::move(encoder);
    return TRUE;
}

BOOL CAviBitmapWriter::AddFrame(const RawBitmap& bitmap, float framesPerSecond) {
    if (!m_fOK)
        return FALSE;
    const std::vector<BYTE> dib = DibFromBitmap(bitmap, 32);
    DibInfo info;
    if (dib.empty() || !ReadDibInfo(dib, info))
        return FALSE;
    if ((m_nWidth >= 0 && m_nWidth != info.width) || (m_nHeight >= 0 && m_nHeight != info.height))
        return FALSE;
    m_nWidth = info.width;
    m_nHeight = info.height;

    // Only the first frame sets up the stream. The framesPerSecond of later calls is not used.
    if (m_nFrameIndex == 0 && m_pAviFile == nullptr) {
        m_StreamInfo = AviStreamInfo{};
        m_StreamInfo.fccType = kStreamTypeVideo;
        m_StreamInfo.fccHandler = 0;
        m_StreamInfo.dwScale = kRateScale;
        // Frames per second x 100, truncated; a rate below 1 would make no stream.
        const double rate = std::trunc(static_cast<double>(framesPerSecond) * kRateScale);
        // For example, 0.004 fps gives trunc(0.4) = 0, so the rate becomes 1.
        m_StreamInfo.dwRate = rate >= 1.0 && rate <= 1e9 ? static_cast<DWORD>(rate) : 1;
        m_StreamInfo.dwSuggestedBufferSize = info.imageSize;
        m_StreamInfo.rcFrame = AviRect{0, 0, info.width, info.height};

        m_CompressOptions = AviCompressOptions{};
        m_CompressOptions.fccHandler = MakeFourCC('m', 'p', 'g', '4');
        m_CompressOptions.dwFlags = kCompressValid;
        m_CompressOptions.cbParms = kOptionsParameterSize;

        if (!MakeCompressedStream()) {
            m_fOK = FALSE;
            return FALSE;
        }
    }
    // Rows of a 32-bit DIB are exactly width x 4 bytes apart. true makes every frame an I-frame.
    if (!m_pAviFile->WriteFrame(dib.data() + info.bitsOffset, info.width * 4, true)) {
        m_fOK = FALSE;
        return FALSE;
    }
    ++m_nFrameIndex;
    return TRUE;
}
