/*
 * Tests JPEG frame detection and decoding, MPEG start-code scanning, and saving snapshots as JPEG
 * or BMP files. Test pictures come from testpics::EncodeJpeg. The colour checks rely on it drawing
 * red top-left, green top-right and blue along the bottom. Decoding writes either a bottom-up
 * 24-bit BGR picture or a top-down 32-bit screen picture. Width and height are written only on
 * success. SaveSnapshotFile takes the folder by reference, adds a trailing slash, names files by
 * time, and publishes each file only when complete.
 */
#include "core/TestPictures.h"

#include "core/stream/JpegFrame.h"
#include "core/stream/SaveSnapshotFile.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSize>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Only the first four bytes are checked. A start marker followed by a quantisation table passes,
// and one followed by APP0 is refused. The encoder's output passes, so it begins with the table.
TEST(JpegFrame, IsJpegFrameWantsQuantisationTableFirst) {
    const BYTE dqt[4] = {0xFF, 0xD8, 0xFF, 0xDB};
    const BYTE app0[4] = {0xFF, 0xD8, 0xFF, 0xE0};
    EXPECT_TRUE(IsJpegFrame(dqt));
    EXPECT_FALSE(IsJpegFrame(app0));
    const std::vector<BYTE> jpeg = testpics::EncodeJpeg(64, 48);
    EXPECT_TRUE(IsJpegFrame(jpeg.data()));
}

TEST(JpegFrame, DecodesBottomUpBgrAtItsSize) {
    const int w = 320, h = 240;
    const std::vector<BYTE> jpeg = testpics::EncodeJpeg(w, h);
    std::vector<BYTE> picture(kPictureBufferBytes);
    WORD width = 0, height = 0;
    ASSERT_TRUE(DecodeJpegFrame(jpeg.data(), DWORD(jpeg.size()), picture.data(), &width, &height));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    // Bottom-up: the last row in memory is the picture's top row (red, then green).
    const BYTE* top = picture.data() + size_t(h - 1) * w * 3;
    EXPECT_GT(top[2 + 3 * 10], 180);       // red at top-left
    EXPECT_GT(top[1 + 3 * (w - 10)], 180); // green at top-right
    EXPECT_GT(picture[0 + 3 * 10], 180);   // first row in memory: bottom, blue
}

TEST(JpegFrame, PictureLargerThanTheBufferIsRefused) {
    const std::vector<BYTE> jpeg = testpics::EncodeJpeg(800, 700); // 1680000 bytes > 1658880
    std::vector<BYTE> picture(kPictureBufferBytes);
    WORD width = 7, height = 9;
    EXPECT_FALSE(DecodeJpegFrame(jpeg.data(), DWORD(jpeg.size()), picture.data(), &width, &height));
    // A failed decode leaves the caller's width and height as they were.
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
    // The explicit buffer size is checked: 100 × 100 × 3 minus one byte is refused even though the
    // picture would fit the default buffer.
    std::vector<BYTE> small(100 * 100 * 3 - 1);
    const std::vector<BYTE> jpeg100 = testpics::EncodeJpeg(100, 100);
    EXPECT_FALSE(DecodeJpegFrame(jpeg100.data(), DWORD(jpeg100.size()), small.data(), &width, &height,
                                 DWORD(small.size())));
}

// The slot's picture is the 24-bit one, row for row the other way up, each
// pixel padded with 0xFF; and it is refused when its 4 bytes a pixel do not fit.
TEST(JpegFrame, ScreenPictureIsTheBottomUpPictureTopDownAndOpaque) {
    // 7 × 5 gives rows that are not a multiple of four bytes, and 640 × 228 is a short picture.
    // The screen buffer starts at 0x11 so that any alpha byte left unwritten fails the 0xFF check.
    for (QSize size : {QSize(640, 480), QSize(640, 228), QSize(7, 5)}) {
        const int w = size.width(), h = size.height();
        const std::vector<BYTE> jpeg = testpics::EncodeJpeg(w, h);
        std::vector<BYTE> bgr(kPictureBufferBytes), screen(kPictureBufferBytes, 0x11), back(kPictureBufferBytes);
        WORD bw = 0, bh = 0, sw = 0, sh = 0;
        ASSERT_TRUE(DecodeJpegFrame(jpeg.data(), DWORD(jpeg.size()), bgr.data(), &bw, &bh));
        ASSERT_TRUE(DecodeJpegScreenFrame(jpeg.data(), DWORD(jpeg.size()), screen.data(), &sw, &sh,
                                          DWORD(screen.size())));
        ASSERT_EQ(sw, bw);
        ASSERT_EQ(sh, bh);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const BYTE* s = &screen[(size_t(y) * w + x) * 4];
                const BYTE* b = &bgr[(size_t(h - 1 - y) * w + x) * 3];
                ASSERT_TRUE(s[0] == b[0] && s[1] == b[1] && s[2] == b[2] && s[3] == 0xFF)
                    << w << "x" << h << " at " << x << "," << y;
            }
        // Converting the screen picture back must reproduce the 24-bit decode exactly.
        ScreenToBottomUpBgr(screen.data(), w, h, back.data());
        EXPECT_EQ(0, std::memcmp(back.data(), bgr.data(), size_t(w) * h * 3));
    }
    const std::vector<BYTE> jpeg = testpics::EncodeJpeg(100, 100);
    // One byte short of four bytes a pixel is refused, and the size is left untouched.
    std::vector<BYTE> small(100 * 100 * 4 - 1);
    WORD width = 7, height = 9;
    EXPECT_FALSE(DecodeJpegScreenFrame(jpeg.data(), DWORD(jpeg.size()), small.data(), &width, &height,
                                       DWORD(small.size())));
    EXPECT_EQ(width, 7);
    // The buffer is prefilled with 0x22, so every byte proves it was written: colour bytes become
    // 0 and every fourth byte becomes 0xFF.
    std::vector<BYTE> black(3 * 2 * 4, 0x22);
    FillScreenBlack(black.data(), 3, 2);
    for (size_t i = 0; i < black.size(); ++i)
        EXPECT_EQ(black[i], i % 4 == 3 ? 0xFF : 0) << i;
}

TEST(JpegFrame, GarbageAndCutPicturesFailWithoutTouchingTheSize) {
    std::vector<BYTE> picture(kPictureBufferBytes);
    WORD width = 1, height = 2;
    std::vector<BYTE> garbage(5000, 0x5A);
    // A valid four-byte prefix on filler must still fail decoding, as must a real picture cut to
    // 20 bytes. Neither changes the width.
    garbage[0] = 0xFF, garbage[1] = 0xD8, garbage[2] = 0xFF, garbage[3] = 0xDB;
    EXPECT_FALSE(DecodeJpegFrame(garbage.data(), DWORD(garbage.size()), picture.data(), &width, &height));
    const std::vector<BYTE> jpeg = testpics::EncodeJpeg(160, 120);
    EXPECT_FALSE(DecodeJpegFrame(jpeg.data(), 20, picture.data(), &width, &height));
    EXPECT_EQ(width, 1);
}

// Decoding to a requested size succeeds only when that size is the picture's own 160 × 120.
TEST(JpegFrame, DecodeToSizeWantsThePicturesOwnSize) {
    const std::vector<BYTE> jpeg = testpics::EncodeJpeg(160, 120);
    std::vector<BYTE> picture(160 * 120 * 3);
    EXPECT_TRUE(
        DecodeJpegToSize(jpeg.data(), DWORD(jpeg.size()), picture.data(), 160, 120, DWORD(picture.size())));
    EXPECT_FALSE(
        DecodeJpegToSize(jpeg.data(), DWORD(jpeg.size()), picture.data(), 320, 240, DWORD(picture.size())));
}

TEST(ScanMpegStartCodes, SecondStampWinsAndVopTypeIsReturned) {
    auto pes = [](BYTE b0, BYTE b1, BYTE b2, BYTE b3, BYTE b4) {
        return std::vector<BYTE>{0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80, 0x80, 0x05, b0, b1, b2, b3, b4};
    };
    // Two PES headers carry different stamps. The expected (2 << 15) | 4 comes from the second
    // one, and the VOP start code that follows gives type 2. The three other outputs start at 9
    // and must come back 0.
    std::vector<BYTE> data = pes(0x21, 0x00, 0x03, 0x00, 0x05);
    std::vector<BYTE> second = pes(0x21, 0x00, 0x05, 0x00, 0x09);
    data.insert(data.end(), second.begin(), second.end());
    const std::vector<BYTE> vop = {0x00, 0x00, 0x01, 0xB6, 0x40, 0x00};
    data.insert(data.end(), vop.begin(), vop.end());
    DWORD ts = 9, s1 = 9, s2 = 9, s3 = 9, vopType = 0;
    const int flags = ScanMpegStartCodes(data.data(), int(data.size()), &ts, &s1, &s2, &s3, &vopType);
    EXPECT_EQ(flags, 9);
    EXPECT_EQ(ts, (2u << 15) | 4u);
    EXPECT_EQ(vopType, 2u);
    EXPECT_EQ(s1 + s2 + s3, 0u);
    // A start code at the very end reads nothing past the buffer.
    const std::vector<BYTE> tail = {0x00, 0x00, 0x01, 0xE0, 0x00};
    EXPECT_EQ(ScanMpegStartCodes(tail.data(), int(tail.size()), &ts, &s1, &s2, &s3, &vopType), 0);
}

TEST(SaveSnapshotFile, JpegDecodesBackToItsSizeAndFolderGetsItsSlash) {
    testsupport::TempProgramFolder home;
    const int w = 352, h = 240;
    std::vector<BYTE> picture(size_t(w) * h * 3, 0x80);
    std::string folder = home.Path();
    std::string first, second;
    // The folder string gets its slash added in place. A second save within the same second must
    // still produce a different file name.
    ASSERT_TRUE(SaveSnapshotFile(folder, picture.data(), w, h, TRUE, &first));
    EXPECT_EQ(folder, home.Path() + "/");
    ASSERT_TRUE(SaveSnapshotFile(folder, picture.data(), w, h, TRUE, &second));
    EXPECT_NE(first, second); // two snapshots in one second are two files
    const std::string name = QFileInfo(QString::fromStdString(first)).fileName().toStdString();
    // Only the name's length and the 'T' at index 6 are checked, not its time digits.
    EXPECT_EQ(name.size(), std::string("061221T093005.jpg").size());
    EXPECT_EQ(name[6], 'T');

    std::string bytes = home.Read(QFileInfo(QString::fromStdString(first)).fileName().toStdString());
    std::vector<BYTE> back(kPictureBufferBytes);
    WORD bw = 0, bh = 0;
    // The saved JPEG must decode back to 352 × 240.
    ASSERT_TRUE(DecodeJpegFrame(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), back.data(),
                                &bw, &bh));
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
}

TEST(SaveSnapshotFile, BmpRowsArePaddedToFourBytes) {
    const int w = 5, h = 3; // 15 bytes a row, 16 in the file
    std::vector<BYTE> picture(size_t(w) * h * 3);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = BYTE(i);
    // Standard BMP layout: file size at byte 2 (54 + 3 × 16 = 102), pixel offset at byte 10, bits
    // per pixel at byte 28. Each 15-byte row gets one zero pad byte, so row 1 starts at 54 + 16.
    const std::string bmp = BuildBmpFile(picture.data(), w, h);
    ASSERT_EQ(bmp.size(), 54u + 16u * 3u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(BYTE(bmp[2]), 54 + 48);
    EXPECT_EQ(BYTE(bmp[10]), 54);
    EXPECT_EQ(BYTE(bmp[28]), 24);
    EXPECT_EQ(BYTE(bmp[54 + 16]), picture[15]); // row 1 starts after the pad byte
    EXPECT_EQ(BYTE(bmp[54 + 15]), 0);

    testsupport::TempProgramFolder home;
    std::string folder = home.Path() + "/";
    std::string path;
    ASSERT_TRUE(SaveSnapshotFile(folder, picture.data(), w, h, FALSE, &path));
    // The file written to disk must be exactly the built BMP's size.
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), qint64(bmp.size()));
}

// An image viewer watching the snapshot folder opens every picture the moment
// its name appears: each one it finds must already be whole, and no file is
// left behind but the pictures themselves.
TEST(SaveSnapshotFile, APictureAppearsUnderItsNameOnlyWhenComplete) {
    testsupport::TempProgramFolder home;
    const int w = 640, h = 480;
    std::vector<BYTE> picture(size_t(w) * h * 3, 0x40);
    const qint64 whole = qint64(BuildBmpFile(picture.data(), w, h).size());
    constexpr int kPictures = 40;
    std::atomic<bool> done{false};
    std::vector<std::string> saved;
    // The writer thread alone fills saved; it is read only after join.
    std::thread writer([&] {
        std::string folder = home.Path();
        for (int i = 0; i < kPictures; ++i) {
            std::string path;
            if (SaveSnapshotFile(folder, picture.data(), w, h, FALSE, &path))
                saved.push_back(path);
        }
        done = true;
    });
    const QDir dir(QString::fromStdString(home.Path()));
    int looks = 0, short_ = 0;
    // While the writer runs, every visible .bmp is read in full. A file shorter than a whole BMP
    // counts as a short look, and a file that cannot be opened is skipped.
    while (!done.load()) {
        for (const QString& name : dir.entryList({"*.bmp"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            ++looks;
            if (f.readAll().size() != whole)
                ++short_;
        }
    }
    writer.join();
    EXPECT_EQ(short_, 0) << "of " << looks << " looks";
    EXPECT_EQ(saved.size(), size_t(kPictures));
    // Every picture kept its own name, and no temporary file stayed behind.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), kPictures);
}

TEST(SaveSnapshotFile, MissingFolderFails) {
    std::vector<BYTE> picture(16 * 16 * 3);
    // A missing folder fails for both JPEG and BMP.
    std::string folder = "/nonexistent-folder-for-snapshots";
    EXPECT_FALSE(SaveSnapshotFile(folder, picture.data(), 16, 16, TRUE));
    EXPECT_FALSE(SaveSnapshotFile(folder, picture.data(), 16, 16, FALSE));

    testsupport::TempProgramFolder home;
    // A plain file given as the folder must also fail, and the folder must still hold only that
    // one file afterwards.
    std::string file = home.Write("not-a-folder", "x");
    EXPECT_FALSE(SaveSnapshotFile(file, picture.data(), 16, 16, TRUE));
    EXPECT_EQ(QDir(QString::fromStdString(home.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
