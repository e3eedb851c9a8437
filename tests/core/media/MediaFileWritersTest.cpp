/*
 * Checks the media writers by writing real files into a temporary folder and inspecting them from
 * outside. DIB buffers are compared byte by byte. AVI files from CAviWriter and CAviBitmapWriter
 * are read back with libavformat and libavcodec into an AviSummary. Frame dump files are parsed
 * with little-endian word reads. Picture supplies the pixels for every writer test, and
 * RecordingMessages swaps in a message box handler for one scope so error boxes can be counted
 * instead of shown. Writers whose output is checked at the end sit in an inner block, so their
 * destructors have finished the file before it is read.
 */
#include "core/media/CAviBitmapWriter.h"
#include "core/media/CAviWriter.h"
#include "core/media/CFrameDumpFile.h"
#include "core/media/DibFromBitmap.h"
#include "platform/MessageBox.h"
#include "support/TempProgramFolder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What ReadBack learned about a file. The defaults remain when a step fails: opened false means
// the file would not open, while opened true with videoStreams 0 means it held no video stream.
struct AviSummary {
    bool opened = false;
    int videoStreams = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    // packets counts video packets read, decoded counts frames the decoder handed back, and pts
    // keeps each packet's timestamp in read order.
    int packets = 0;
    int decoded = 0;
    std::vector<int64_t> pts;
};

// Reads an AVI back with FFmpeg's own demuxer and decoder.
AviSummary ReadBack(const std::string& path) {
    AviSummary s;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return s;
    s.opened = true;
    // Probing the stream info before the loop below fills in codec parameters such as width and
    // height, which a bare open may leave unset.
    avformat_find_stream_info(format, nullptr);
    int video = -1;
    // If there are several video streams, video ends on the last one, while videoStreams counts
    // them all so a test can insist on exactly one.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++s.videoStreams;
            video = static_cast<int>(i);
        }
    }
    if (video < 0) {
        avformat_close_input(&format);
        return s;
    }
    AVStream* stream = format->streams[video];
    s.codec = stream->codecpar->codec_id;
    s.width = stream->codecpar->width;
    s.height = stream->codecpar->height;
    s.frameRate = stream->avg_frame_rate;
    const AVCodec* decoder = avcodec_find_decoder(s.codec);
    AVCodecContext* ctx = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(ctx, stream->codecpar);
    avcodec_open2(ctx, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Drains every frame the decoder has ready and stops on the first non-zero return, which
    // covers both a decoder waiting for more input and one that has reached its end.
    auto receive = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0)
            ++s.decoded;
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            ++s.packets;
            s.pts.push_back(packet->pts);
            avcodec_send_packet(ctx, packet);
            receive();
        }
        av_packet_unref(packet);
    }
    // A null packet puts the decoder into draining mode, so frames it was still holding are
    // counted as well; without this, decoded could fall short of packets.
    avcodec_send_packet(ctx, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    return s;
}

// A top-down picture whose colour moves with n.
std::vector<BYTE> Picture(int width, int height, int bytesPerPixel, int n) {
    // Rows are packed with no padding, width * bytesPerPixel bytes each, with the top row first.
    std::vector<BYTE> bits(static_cast<size_t>(width) * height * bytesPerPixel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = &bits[(static_cast<size_t>(y) * width + x) * bytesPerPixel];
            // Only the first three bytes of a pixel are set, so with bytesPerPixel 4 the fourth
            // byte stays zero from the vector's initialisation. The BYTE cast wraps values: for x
            // 63 and n 29, 252 + 232 = 484 is stored as 228. Because n enters two channels,
            // consecutive frames differ.
            p[0] = static_cast<BYTE>(x * 4 + n * 8);
            p[1] = static_cast<BYTE>(y * 4);
            p[2] = static_cast<BYTE>(n * 20);
        }
    return bits;
}

// Installs a handler that records each box as "caption: text" and answers IDOK, and puts the
// previous handler back in the destructor. texts therefore holds only the messages raised while
// the object lives, and the lambda keeps this object's address for that whole time.
class RecordingMessages {
  public:
    RecordingMessages() {
        m_old = platform::SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption, unsigned) {
                texts.push_back(caption + ": " + text);
                return int(platform::IDOK);
            });
    }
    ~RecordingMessages() { platform::SetMessageBoxHandler(m_old); }
    std::vector<std::string> texts;

  private:
    platform::MessageBoxHandler m_old;
};

} // namespace

TEST(DibFromBitmapTest, BottomUpRowsPaddedToFourBytes) {
    const int width = 3;
    const int height = 2;
    auto bits = Picture(width, height, 3, 1);
    RawBitmap bitmap{width, height, 24, width * 3, bits.data()};
    const auto dib = DibFromBitmap(bitmap, 24);
    DibInfo info;
    ASSERT_TRUE(ReadDibInfo(dib, info));
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.bitCount, 24);
    EXPECT_EQ(info.imageSize, 24u); // rows of 9 bytes padded to 12
    EXPECT_EQ(info.coloursUsed, 0u);
    // The 40-byte header is followed directly by the pixel rows, so the total is 40 + 2 * 12
    // bytes.
    EXPECT_EQ(dib.size(), 40u + 24u);
    // The first stored row is the bottom one.
    EXPECT_EQ(0, std::memcmp(&dib[40], &bits[9], 9));
    // The second stored row, at 40 + 12, is the picture's top row. Bytes 9 to 11 of each stored
    // row are padding and are not compared.
    EXPECT_EQ(0, std::memcmp(&dib[52], &bits[0], 9));

    // At 32 bits each pixel takes four bytes, so a 3-pixel row is exactly 12 bytes with no
    // padding, and the image size is still 24.
    const auto dib32 = DibFromBitmap(bitmap, 32);
    ASSERT_TRUE(ReadDibInfo(dib32, info));
    EXPECT_EQ(info.imageSize, 24u);
    // Byte 3 is the added fourth byte of the first stored pixel, which is zero. The next pixel, at
    // dib32[44], carries the bottom row's second pixel, bits[12] to bits[14].
    EXPECT_EQ(dib32[40 + 3], 0);
    EXPECT_EQ(0, std::memcmp(&dib32[40 + 4], &bits[9 + 3], 3));

    // An unsupported output depth and an empty bitmap both give an empty vector rather than a
    // header.
    EXPECT_TRUE(DibFromBitmap(bitmap, 8).empty());
    EXPECT_TRUE(DibFromBitmap(RawBitmap{}, 32).empty());
}

TEST(AviWriterTest, ThirtyPicturesReadBackAsThirtyFrames) {
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("movie.avi");
    {
        CAviWriter writer(path.c_str());
        // State is 1 after construction and becomes 2 once frames have been appended.
        EXPECT_EQ(writer.State(), 1);
        for (int n = 0; n < 30; ++n) {
            // Bottom-up or top-down is all the same to a test picture.
            auto bits = Picture(64, 48, 3, n);
            ASSERT_EQ(writer.AppendPixelFrame(64, 48, bits.data(), 24), S_OK) << n;
        }
        EXPECT_EQ(writer.State(), 2);
        EXPECT_EQ(writer.FrameIndex(), 30);
        // In AVI, dwRate / dwScale is the frame rate, so this stream runs at one frame a second.
        // This matches the timestamps 0 to 29 checked after read-back.
        EXPECT_EQ(writer.StreamInfo().dwScale, 1u);
        EXPECT_EQ(writer.StreamInfo().dwRate, 1u);
        EXPECT_EQ(writer.CompressOptions().dwKeyFrameEvery, 15u);
        EXPECT_EQ(writer.CompressOptions().dwFlags, 12u);
        // The buffer is sized at four bytes a pixel, 64 * 48 * 4 = 12288, even though the frames
        // given are 24-bit.
        EXPECT_EQ(writer.FrameBufferSize(), 64u * 48u * 4u);
        // A frame of another size does not fit the stream.
        auto other = Picture(32, 32, 3, 0);
        // The mismatched frame fails with E_FAIL but leaves State at 2, so the file is still
        // finished normally and reads back as thirty frames.
        EXPECT_EQ(writer.AppendPixelFrame(32, 32, other.data(), 24), E_FAIL);
        EXPECT_EQ(writer.State(), 2);
    }
    const AviSummary s = ReadBack(path);
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.videoStreams, 1);
    EXPECT_EQ(s.codec, AV_CODEC_ID_MPEG4);
    EXPECT_EQ(s.width, 64);
    EXPECT_EQ(s.height, 48);
    EXPECT_EQ(s.packets, 30);
    EXPECT_EQ(s.decoded, 30);
    ASSERT_EQ(s.pts.size(), 30u);
    for (int n = 0; n < 30; ++n)
        EXPECT_EQ(s.pts[static_cast<size_t>(n)], n);
}

// A size that is odd in both directions, with 32-bit input; the reader must still report exactly
// 33 by 17 and decode every frame.
TEST(AviWriterTest, OddFrameSize) {
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("odd.avi");
    {
        CAviWriter writer(path.c_str());
        for (int n = 0; n < 3; ++n) {
            auto bits = Picture(33, 17, 4, n);
            ASSERT_EQ(writer.AppendPixelFrame(33, 17, bits.data(), 32), S_OK) << n;
        }
    }
    const AviSummary s = ReadBack(path);
    EXPECT_EQ(s.width, 33);
    EXPECT_EQ(s.height, 17);
    EXPECT_EQ(s.decoded, 3);
}

TEST(AviWriterTest, BitmapFramesAndFailedSetUp) {
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("bitmaps.avi");
    {
        CAviWriter writer(path.c_str());
        for (int n = 0; n < 5; ++n) {
            auto bits = Picture(40, 30, 4, n);
            RawBitmap bitmap{40, 30, 32, 40 * 4, bits.data()};
            ASSERT_EQ(writer.AppendBitmapFrame(bitmap), S_OK);
        }
    }
    EXPECT_EQ(ReadBack(path).decoded, 5);

    // Created before the broken writer, so the error box from its failed set-up is captured rather
    // than shown.
    RecordingMessages messages;
    // No file can be created under a folder that does not exist. After the first append, State is
    // 0 and exactly one message has been shown.
    CAviWriter broken(folder.File("no/such/folder/movie.avi").c_str());
    auto bits = Picture(40, 30, 4, 0);
    RawBitmap bitmap{40, 30, 32, 40 * 4, bits.data()};
    EXPECT_EQ(broken.AppendBitmapFrame(bitmap), E_FAIL);
    EXPECT_EQ(broken.State(), 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Error: Error Occured While Rendering the Movie");
    // Closed for good: no second message.
    EXPECT_EQ(broken.AppendBitmapFrame(bitmap), E_FAIL);
    EXPECT_EQ(broken.AppendPixelFrame(40, 30, bits.data(), 32), E_FAIL);
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST(AviBitmapWriterTest, TakesFirstSizeAndRefusesOthers) {
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("rate.avi");
    {
        // With -1, -1 as the size, the first bitmap fixes the frame size. A later bitmap of
        // another size is refused without putting the writer out of order, and matching frames are
        // accepted again afterwards.
        CAviBitmapWriter writer(path.c_str(), -1, -1);
        auto bits = Picture(48, 32, 3, 0);
        RawBitmap bitmap{48, 32, 24, 48 * 3, bits.data()};
        for (int n = 0; n < 4; ++n)
            ASSERT_TRUE(writer.AddFrame(bitmap, 12.5f));
        // A rate of 12.5 is stored as the fraction 1250 / 100, which reads back as 25 / 2.
        EXPECT_EQ(writer.StreamInfo().dwScale, 100u);
        EXPECT_EQ(writer.StreamInfo().dwRate, 1250u);
        // The suggested buffer is four bytes a pixel for 48 by 32, which is 6144, although the
        // input is 24-bit.
        EXPECT_EQ(writer.StreamInfo().dwSuggestedBufferSize, 48u * 32u * 4u);
        auto small = Picture(16, 16, 3, 0);
        RawBitmap other{16, 16, 24, 16 * 3, small.data()};
        EXPECT_FALSE(writer.AddFrame(other, 12.5f));
        EXPECT_TRUE(writer.IsOK());
        EXPECT_TRUE(writer.AddFrame(bitmap, 12.5f));
        // FrameIndex counts only accepted frames: four, then the refused one skipped, then one
        // more.
        EXPECT_EQ(writer.FrameIndex(), 5);
    }
    const AviSummary s = ReadBack(path);
    EXPECT_EQ(s.decoded, 5);
    // Cross-multiplying lets any equal fraction pass, such as 25/2 or 1250/100.
    EXPECT_EQ(s.frameRate.num * 2, s.frameRate.den * 25); // 12.5 frames a second
}

TEST(AviBitmapWriterTest, ZeroRateAndFixedSizeAndFailure) {
    testsupport::TempProgramFolder folder;
    auto bits = Picture(32, 32, 3, 0);
    RawBitmap bitmap{32, 32, 24, 32 * 3, bits.data()};
    {
        CAviBitmapWriter writer(folder.File("zero.avi").c_str(), 32, 32);
        // A zero rate is accepted, and dwRate comes out as 1 instead of 0.
        EXPECT_TRUE(writer.AddFrame(bitmap, 0.0f));
        EXPECT_EQ(writer.StreamInfo().dwRate, 1u);
    }
    // With a fixed 64 by 64 size, a 32 by 32 bitmap is refused from the very first frame, while
    // IsOK stays true.
    CAviBitmapWriter fixed(folder.File("fixed.avi").c_str(), 64, 64);
    EXPECT_FALSE(fixed.AddFrame(bitmap, 25.0f));
    EXPECT_TRUE(fixed.IsOK());

    // Here the file cannot be created, so IsOK turns false and later frames keep failing.
    CAviBitmapWriter broken(folder.File("missing/x.avi").c_str(), -1, -1);
    EXPECT_FALSE(broken.AddFrame(bitmap, 25.0f));
    EXPECT_FALSE(broken.IsOK());
    EXPECT_FALSE(broken.AddFrame(bitmap, 25.0f));
}

namespace {

// Reads four bytes starting at at as a little-endian value, low byte first. The caller must keep
// at + 3 inside b.
DWORD U32(const std::vector<BYTE>& b, size_t at) {
    return static_cast<DWORD>(b[at]) | (static_cast<DWORD>(b[at + 1]) << 8) |
           (static_cast<DWORD>(b[at + 2]) << 16) | (static_cast<DWORD>(b[at + 3]) << 24);
}

// Reads the whole file as bytes. A file that cannot be opened reads as an empty vector, because
// the stream yields nothing.
std::vector<BYTE> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(FrameDumpFileTest, RecordsReadBackAndHeaderEveryTenFrames) {
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("dump.bin");
    std::vector<std::string> payloads;
    {
        CFrameDumpFile dump(path, 1, 2, 3);
        for (int n = 0; n < 12; ++n) {
            // Payload n is n * 7 + 1 copies of one letter, giving sizes 1, 8, 15 and so on, so a
            // misplaced or mis-sized record shows at once.
            payloads.push_back(std::string(static_cast<size_t>(n * 7 + 1), static_cast<char>('a' + n)));
            ASSERT_EQ(dump.WriteFrame(payloads.back().data(), static_cast<DWORD>(payloads.back().size()), 1,
                                      2, 3, 5000u + static_cast<DWORD>(n) * 1000u, 10, 20, 30,
                                      static_cast<DWORD>(n)),
                      0);
            if (n == 9) {
                // The header is rewritten after the tenth frame, before the destructor.
                const auto early = ReadAll(path);
                ASSERT_GE(early.size(), 80u);
                EXPECT_EQ(U32(early, 0), 10u);
                // The word at offset 8 runs four ahead of the frame count: 14 after ten frames,
                // and 16 after twelve below.
                EXPECT_EQ(U32(early, 8), 14u);
            }
        }
    }
    const auto file = ReadAll(path);
    EXPECT_EQ(U32(file, 0), 12u);
    EXPECT_EQ(U32(file, 8), 16u);
    // Records start right after the 80-byte file header. Each one is a 40-byte head, the payload,
    // then the same 40 bytes again, so record n takes 80 + size bytes.
    size_t at = 80;
    for (size_t n = 0; n < payloads.size(); ++n) {
        ASSERT_LE(at + 80 + payloads[n].size(), file.size());
        // Word 0 and word 36 both equal n here; word 36 comes from the last WriteFrame argument.
        // Word 4 carries the 5000 + n * 1000 argument, word 8 the payload size, and word 12 the
        // magic constant.
        EXPECT_EQ(U32(file, at + 0), n);
        EXPECT_EQ(U32(file, at + 4), 5000u + n * 1000u);
        EXPECT_EQ(U32(file, at + 8), payloads[n].size());
        EXPECT_EQ(U32(file, at + 12), kFrameDumpMagic);
        EXPECT_EQ(file[at + 16], 1);
        EXPECT_EQ(file[at + 17], 2);
        EXPECT_EQ(file[at + 18], 3);
        EXPECT_EQ(U32(file, at + 36), n);
        EXPECT_EQ(std::string(file.begin() + static_cast<long>(at + 40),
                              file.begin() + static_cast<long>(at + 40 + payloads[n].size())),
                  payloads[n]);
        // The closing copy of the record matches the opening one.
        EXPECT_EQ(0, std::memcmp(&file[at], &file[at + 40 + payloads[n].size()], 40));
        at += 80 + payloads[n].size();
    }
    // No bytes follow the last record.
    EXPECT_EQ(at, file.size());
}

TEST(FrameDumpFileTest, ShortFormAndFailures) {
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("short.bin");
    {
        CFrameDumpFile dump(path, 0, 0, 0);
        const char payload[] = "xyz";
        // The short WriteFrame form takes only two values after the size. These land in bytes 16
        // and 18 of the head, and byte 17 is left 0.
        ASSERT_EQ(dump.WriteFrame(payload, 3, 7, 9), 0);
    }
    const auto file = ReadAll(path);
    // One 3-byte record: the 80-byte header plus 40 + 3 + 40.
    ASSERT_EQ(file.size(), 80u + 83u);
    EXPECT_EQ(U32(file, 0), 1u);
    EXPECT_EQ(file[80 + 16], 7);
    EXPECT_EQ(file[80 + 17], 0);
    EXPECT_EQ(file[80 + 18], 9);
    // Bytes 24 to 27 hold a 16-bit year and month taken from the clock, so only plausible ranges
    // can be checked.
    const unsigned year = file[80 + 24] | (file[80 + 25] << 8);
    const unsigned month = file[80 + 26] | (file[80 + 27] << 8);
    EXPECT_GE(year, 2024u);
    EXPECT_GE(month, 1u);
    EXPECT_LE(month, 12u);

    // A file under a missing folder is never opened: WriteFrame returns -1 and IsOpen reports
    // false.
    CFrameDumpFile missing(folder.File("no/folder/dump.bin"), 0, 0, 0);
    EXPECT_EQ(missing.WriteFrame("a", 1, 0, 0), -1);
    EXPECT_FALSE(missing.IsOpen());
    CFrameDumpFile nullPayload(folder.File("null.bin"), 0, 0, 0);
    // A null payload with a non-zero size is refused with -1.
    EXPECT_EQ(nullPayload.WriteFrame(nullptr, 4, 0, 0), -1);
}

TEST(FrameDumpFileTest, FullDiskIsReported) {
    // /dev/full opens normally but fails every write for lack of space, so a loop of 64 KiB frames
    // must end with -1 within ten tries. The test is skipped where the device does not exist.
    if (!std::ifstream("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CFrameDumpFile dump("/dev/full", 0, 0, 0);
    std::vector<BYTE> big(1 << 16, 0x55);
    int rc = 0;
    for (int n = 0; n < 10 && rc == 0; ++n)
        rc = dump.WriteFrame(big.data(), static_cast<DWORD>(big.size()), 0, 0);
    EXPECT_EQ(rc, -1);
    // After a failed write, a further frame, even one of a single byte, still returns -1.
    EXPECT_EQ(dump.WriteFrame(big.data(), 1, 0, 0), -1);
}
