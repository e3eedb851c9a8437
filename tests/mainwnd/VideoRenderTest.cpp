/*
 * Tests the video rendering path and the helpers beside it. Picture builds a bottom-up 24-bit BGR
 * image whose blue channel is the column, whose green is the top-down row and whose red is a tag.
 * Screen converts that image to the top-down 32-bit form, and Expected gives the colour any
 * correct renderer must show at a point. The tests cover the field-doubling decision and
 * interpolation, drawing unscaled, clipped, full screen and painted, and the statistics texts.
 * They also check that ComposeFrame and the grab copy yield the same picture as rendering the
 * 24-bit form through the work buffer.
 */
#include "mainwnd/VideoRender.h"
#include "mainwnd/DrawStatistics.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstring>
#include <vector>

namespace {

// 720 x 576 x 4 = 1,658,880 bytes, the work buffer size passed to the doubling decision and used
// by the compose tests.
constexpr size_t kWork = 720 * 576 * 4;

// A bottom-up picture whose pixel at screen row y (top-down), column x holds
// blue = x, green = y, red = a fixed tag: what a decoder leaves behind.
std::vector<BYTE> Picture(int w, int h, BYTE tag = 0x55) {
    std::vector<BYTE> p(size_t(w) * h * 3);
    for (int row = 0; row < h; ++row) {
        // Memory row 0 is the bottom screen row: with h = 3, row 0 holds y = 2 and row 2 holds y =
        // 0.
        const int y = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            BYTE* px = &p[(size_t(row) * w + x) * 3];
            // Values are truncated to a byte, so column 300 stores blue 44.
            px[0] = BYTE(x);
            px[1] = BYTE(y);
            px[2] = tag;
        }
    }
    return p;
}

// The same picture as the decoder writes it into a picture slot: top-down
// rows of B, G, R, 0xFF.
std::vector<BYTE> Screen(const std::vector<BYTE>& bottomUp, int w, int h) {
    std::vector<BYTE> s(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Screen row y reads bottom-up row h - 1 - y, and the channel order stays B, G, R.
            const BYTE* from = &bottomUp[(size_t(h - 1 - y) * w + x) * 3];
            BYTE* to = &s[(size_t(y) * w + x) * 4];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0xFF;
        }
    return s;
}

QRgb Expected(int x, int y, BYTE tag = 0x55) {
    // qRgb takes red, green, blue, so the tag is red, the row is green and the column is blue,
    // each truncated to 8 bits as Picture stores them.
    return qRgb(tag, BYTE(y), BYTE(x));
}

} // namespace

// Doubling is expected only for the field sizes 640x228, 640x276 and 720x288, and never for camera
// pictures. A narrow width, full-frame heights, HD and zero sizes are all refused.
TEST(VideoRender, FieldDoublingOnlyForFieldPicturesThatFitTheWorkBuffer) {
    struct Case {
        int w, h;
        bool camera;
        bool doubled;
    } cases[] = {
        {640, 228, false, true},   {640, 276, false, true},  {720, 288, false, true},
        {640, 228, true, false},   {320, 228, false, false}, {704, 480, false, false},
        {1280, 720, false, false}, {0, 0, false, false},     {640, 0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldDoubleField(c.w, c.h, c.camera, kWork), c.doubled) << c.w << "x" << c.h;
}

TEST(VideoRender, DoublingKeepsEachRowAndInterpolatesBetweenThem) {
    const int w = 4, h = 3;
    // Row r holds 10 + 21r in every byte: 10, 31 and 52.
    std::vector<BYTE> src(size_t(w) * h * 3);
    for (int row = 0; row < h; ++row)
        for (int i = 0; i < w * 3; ++i)
            src[size_t(row) * w * 3 + i] = BYTE(10 + row * 21);
    // Pre-filled with 0xEE, so a byte the doubling does not write shows up as a mismatch.
    std::vector<BYTE> dst(size_t(w) * h * 2 * 3, 0xEE);
    DoubleFieldLinear(src.data(), w, h, dst.data());
    const BYTE rows[] = {10, 21, 31, 42, 52, 52}; // (10+31+1)/2 = 21, (31+52+1)/2 = 42
    for (int r = 0; r < 2 * h; ++r)
        for (int i = 0; i < w * 3; ++i)
            ASSERT_EQ(dst[size_t(r) * w * 3 + i], rows[r]) << "row " << r;
}

TEST(VideoRender, NormalPictureIsDrawnUnscaledTopRowFirst) {
    VideoRender render;
    const auto pic = Picture(320, 228);
    render.RenderNormal(pic.data(), 320, 228);
    const QImage img = render.Newest();
    // The picture keeps its own 320x228 size and is not reported as full screen.
    ASSERT_EQ(img.size(), QSize(320, 228));
    EXPECT_FALSE(render.NewestIsFullScreen());
    for (QPoint p : {QPoint(0, 0), QPoint(319, 0), QPoint(7, 100), QPoint(319, 227)})
        EXPECT_EQ(img.pixel(p), Expected(p.x(), p.y())) << p.x() << "," << p.y();
}

TEST(VideoRender, EveryPixelKeepsItsBytesWhateverTheRowWidth) {
    // Widths around the four-pixel steps of the row conversion and its tail.
    for (int w : {1, 2, 3, 5, 6, 7, 9, 10, 17, 639, 640, 720}) {
        const int h = 3;
        std::vector<BYTE> pic(size_t(w) * h * 3);
        for (size_t i = 0; i < pic.size(); ++i)
            pic[i] = BYTE((i * 2654435761u) >> 11);
        VideoRender render;
        render.RenderNormal(pic.data(), w, h);
        const QImage img = render.Newest();
        ASSERT_EQ(img.size(), QSize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const BYTE* p = &pic[(size_t(h - 1 - y) * w + x) * 3];
                // A bottom-up pixel B, G, R must appear as qRgb(R, G, B) at the flipped row.
                ASSERT_EQ(img.pixel(x, y), qRgb(p[2], p[1], p[0])) << w << " wide, " << x << "," << y;
            }
    }
}

TEST(VideoRender, DoubledFieldFillsTheLargeNtscVideoRectangle) {
    const auto field = Picture(640, 228);
    std::vector<BYTE> work(kWork);
    ASSERT_TRUE(ShouldDoubleField(640, 228, false, work.size()));
    DoubleFieldLinear(field.data(), 640, 228, work.data());
    VideoRender render;
    render.RenderNormal(work.data(), 640, 456);
    const QImage img = render.Newest();
    ASSERT_EQ(img.size(), QSize(640, 456));
    // Screen rows 2y and 2y+1 come from field row y (the odd one blends in row y+1).
    EXPECT_EQ(img.pixel(5, 0), Expected(5, 0));
    // Screen row 454 = 2 x 227 comes from field row 227, the last one.
    EXPECT_EQ(img.pixel(5, 454), Expected(5, 227));
    // Only blue is checked in the middle; column 600 stores 600 & 0xFF = 88.
    EXPECT_EQ(qBlue(img.pixel(600, 200)), 600 & 0xFF);
}

TEST(VideoRender, PictureLargerThanTheSurfaceIsClippedKeepingItsTop) {
    VideoRender render;
    const auto pic = Picture(800, 600);
    render.RenderNormal(pic.data(), 800, 600);
    const QImage img = render.Newest();
    // The test expects the 800x600 picture to be cut to the draw surface, with pixel (719,575)
    // inside it.
    ASSERT_EQ(img.size(), QSize(kDrawSurfaceWidth, kDrawSurfaceHeight));
    // Pixel (0,0) carries row 0 of the picture, so the clip removes the bottom and keeps the top.
    EXPECT_EQ(img.pixel(0, 0), Expected(0, 0));
    EXPECT_EQ(img.pixel(719, 575), Expected(719, 575));
}

TEST(VideoRender, FullScreenScalesToTheScreenByNearestNeighbour) {
    VideoRender render;
    const auto pic = Screen(Picture(320, 240), 320, 240);
    render.RenderScreenFullScreen(pic.data(), 320, 240, false, 1280, 1000);
    const QImage img = render.Newest();
    ASSERT_EQ(img.size(), QSize(1280, 1000));
    EXPECT_TRUE(render.NewestIsFullScreen());
    for (QPoint p : {QPoint(0, 0), QPoint(1279, 999), QPoint(641, 517), QPoint(3, 4)})
        EXPECT_EQ(img.pixel(p), Expected(p.x() * 320 / 1280, p.y() * 240 / 1000)) << p.x() << "," << p.y();
}

TEST(VideoRender, PaintPutsANormalPictureAtTheVideoOriginAndFullScreenAtTheCorner) {
    VideoRender render;
    QImage canvas(722, 608, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        // Painting with no rendered picture must leave the canvas untouched.
        render.Paint(p, QPoint(42, 96)); // nothing yet
    }
    EXPECT_EQ(canvas.pixel(42, 96), qRgb(0, 0, 0));
    const auto pic = Picture(64, 48, 0x99);
    render.RenderNormal(pic.data(), 64, 48);
    {
        QPainter p(&canvas);
        render.Paint(p, QPoint(42, 96));
    }
    EXPECT_EQ(canvas.pixel(42, 96), Expected(0, 0, 0x99));
    EXPECT_EQ(canvas.pixel(42 + 63, 96 + 47), Expected(63, 47, 0x99));
    // The pixel just above and left of the video origin stays black, so the picture is not offset.
    EXPECT_EQ(canvas.pixel(41, 95), qRgb(0, 0, 0));
    const auto screen = Screen(pic, 64, 48);
    render.RenderScreenFullScreen(screen.data(), 64, 48, false, 128, 96);
    {
        QPainter p(&canvas);
        render.Paint(p, QPoint(42, 96));
    }
    // A full-screen picture is painted from the canvas corner and ignores the video origin.
    EXPECT_EQ(canvas.pixel(0, 0), Expected(0, 0, 0x99));
    // Clear drops the newest picture, so a later Paint draws nothing.
    render.Clear();
    EXPECT_TRUE(render.Newest().isNull());
}

TEST(DrawStatistics, AlarmChannelIsTheLowestSetBit) {
    // Channels are numbered from 1 by their lowest set bit: 0x0006 has bits 1 and 2 set, so
    // channel 2. A zero mask gives an empty text.
    EXPECT_EQ(AlarmChannelText(0x0006), "2");
    EXPECT_EQ(AlarmChannelText(0x8000), "16");
    EXPECT_EQ(AlarmChannelText(0x0001), "1");
    EXPECT_EQ(AlarmChannelText(0), "");
}

TEST(DrawStatistics, RatesOverTheTwoSecondPeriod) {
    struct Case {
        DWORD now, tick, shown, last, bytes;
        bool due;
        const char* status;
    } cases[] = {
        {12000, 10000, 150, 100, 256000, true, "FR:25.00 fps DR:1000 kbps "},
        {11999, 10000, 150, 100, 256000, false, ""},
        // The tick counter wrapped between the two readings.
        {1000, 0xFFFFF000u, 102, 0, 0, true, "FR:20.02 fps DR:0 kbps "},
        // A start tick ahead of now is not due.
        {10000, 12000, 150, 100, 0, false, ""},
        // 20 MB in 4 s: bytes x 1000 passes 2^32 and still gives the true rate.
        {14000, 10000, 10, 10, 20000000, true, "FR:0.00 fps DR:39062 kbps "},
    };
    for (const Case& c : cases) {
        const RateFigures f = ComputeRateFigures(c.now, c.tick, c.shown, c.last, c.bytes);
        EXPECT_EQ(f.due, c.due) << c.status;
        if (f.due) {
            EXPECT_EQ(RateStatusText(f, false), c.status);
        }
    }
    const RateFigures f = ComputeRateFigures(12000, 10000, 150, 100, 256000);
    // With the loss flag set, the loss text replaces the rates.
    EXPECT_EQ(RateStatusText(f, true), "Video Loss!");
}

TEST(DrawStatistics, PicturesCountAsStalledOnlyPastThePeriod) {
    struct Case {
        DWORD now, lastPicture;
        bool stalled;
    } cases[] = {
        {12000, 10000, false},     // exactly one period
        {12001, 10000, true},      // past it
        {10500, 10000, false},     // within it
        {1001, 0xFFFFFC18u, true}, // the tick counter wrapped: 2001 ms
        {10000, 12000, false},     // a picture tick ahead of now
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturesStalled(c.now, c.lastPicture), c.stalled) << c.now << " after " << c.lastPicture;
    // The zero rates in the formats of an update.
    EXPECT_EQ(StalledRateStatusText(), "FR:0.00 fps DR:0 kbps ");
}

TEST(DrawStatistics, HeaderTextIsBoundedByItsField) {
    // An empty header gives no text, and any other header gets the "HU: " prefix.
    EXPECT_EQ(HeaderStatusText("", 16), "");
    EXPECT_EQ(HeaderStatusText("CAM 1", 16), "HU: CAM 1");
    const char full[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
    // A field of 16 bytes with no terminator is read to its full length, the 16 letters, and no
    // further.
    EXPECT_EQ(HeaderStatusText(full, sizeof full), "HU: ABCDEFGHIJKLMNOP");
}

// A 640x228 field is doubled into the work buffer, which ComposeFrame hands back as the drawn
// 640x456 picture. The cross is red at its centre (100,200) and absent elsewhere.
TEST(ComposeFrame, DoublesDrawsTheCrossAndHandsBackTheDrawnPicture) {
    auto field = Screen(Picture(640, 228), 640, 228);
    std::vector<BYTE> work(kWork);
    VideoRender render;
    FrameComposeInput in;
    in.picture = {field.data(), 640, 228};
    in.workBuffer = work.data();
    in.workBufferBytes = work.size();
    in.crossMark = true;
    in.crossX = 100;
    in.crossY = 200; // screen row 200 of the doubled picture
    const FramePicture drawn = ComposeFrame(render, in);
    EXPECT_EQ(drawn.data, work.data());
    EXPECT_EQ(drawn.width, 640);
    EXPECT_EQ(drawn.height, 456);
    const QImage img = render.Newest();
    ASSERT_EQ(img.size(), QSize(640, 456));
    EXPECT_EQ(img.pixel(100, 200), qRgb(0xFF, 0, 0)); // the red cross centre
    EXPECT_NE(img.pixel(300, 300), qRgb(0xFF, 0, 0));
    // The grab gets the same doubled picture, cross included.
    std::vector<BYTE> grab(kWork);
    // The grab copy needs 640 x 456 x 3 = 875,520 bytes and is refused one byte short.
    ASSERT_TRUE(CopyGrabPicture(drawn, grab.data(), grab.size()));
    EXPECT_EQ(0, std::memcmp(grab.data(), work.data(), size_t(640) * 456 * 3));
    EXPECT_FALSE(CopyGrabPicture(drawn, grab.data(), size_t(640) * 456 * 3 - 1));
}

TEST(ComposeFrame, CameraPicturesAndFullScreenAreNotMarked) {
    auto frame = Screen(Picture(640, 228), 640, 228);
    std::vector<BYTE> work(kWork);
    VideoRender render;
    FrameComposeInput in;
    in.picture = {frame.data(), 640, 228};
    in.cameraModel = true;
    in.workBuffer = work.data();
    in.workBufferBytes = work.size();
    FramePicture drawn = ComposeFrame(render, in);
    // A camera picture is neither doubled nor copied: the data pointer stays null and the height
    // stays 228.
    EXPECT_EQ(drawn.data, nullptr); // nothing asked for a 24-bit copy
    EXPECT_EQ(drawn.height, 228);
    EXPECT_EQ(render.Newest().size(), QSize(640, 228));

    in.cameraModel = false;
    in.fullScreen = true;
    in.screenWidth = 1280;
    in.screenHeight = 1024;
    in.crossMark = true;
    in.crossX = 10;
    in.crossY = 10;
    drawn = ComposeFrame(render, in);
    EXPECT_EQ(drawn.height, 456);
    const QImage img = render.Newest();
    ASSERT_EQ(img.size(), QSize(1280, 1024));
    // A cross at (10,10) would land at (10 x 2, 10 x 1024 / 456) = (20, 22) on the scaled full
    // screen, and no red may appear there.
    EXPECT_NE(img.pixel(20, 22), qRgb(0xFF, 0, 0));
    // The decoded picture itself was left alone.
    EXPECT_EQ(frame, Screen(Picture(640, 228), 640, 228));
}

// Every way to the screen shows the same pixels: a slot's screen picture
// rendered straight (copied, doubled, scaled) against its 24-bit form
// rendered through the work buffer; and a picture drawn for a grab or a
// snapshot is the picture shown.
TEST(VideoRender, ScreenPicturesShowWhatTheirBottomUpFormShows) {
    // Sizes chosen around the doubling limits and odd widths, such as 721, 645x1, 704x289 and 7x3,
    // compare the direct 32-bit path with the 24-bit path through the work buffer. The work buffer
    // is rewritten only for field sizes.
    for (QSize size : {QSize(640, 228), QSize(640, 480), QSize(721, 300), QSize(645, 1), QSize(704, 288),
                       QSize(704, 289), QSize(7, 3), QSize(320, 240)}) {
        const int w = size.width(), h = size.height();
        std::vector<BYTE> bgr(size_t(w) * h * 3);
        for (size_t i = 0; i < bgr.size(); ++i)
            bgr[i] = BYTE((i * 2654435761u) >> 13);
        const std::vector<BYTE> screen = Screen(bgr, w, h);
        // Decides doubling once, so both paths draw the same height: twice the field, or the
        // picture as it is.
        const bool field = ShouldDoubleField(w, h, false, kWork);
        std::vector<BYTE> work(kWork);
        const BYTE* shown = bgr.data();
        if (field) {
            DoubleFieldLinear(bgr.data(), w, h, work.data());
            shown = work.data();
        }
        const int shownHeight = field ? 2 * h : h;
        const std::string what = std::to_string(w) + "x" + std::to_string(h);

        VideoRender viaWork, direct;
        viaWork.RenderNormal(shown, w, shownHeight);
        direct.RenderScreenPicture(screen.data(), w, h, field);
        EXPECT_EQ(direct.Newest(), viaWork.Newest()) << what;
        // The 24-bit shown picture is converted back to screen form, so the full-screen comparison
        // scales the same pixels on both sides.
        const std::vector<BYTE> shownScreen =
            Screen(std::vector<BYTE>(shown, shown + size_t(w) * shownHeight * 3), w, shownHeight);
        viaWork.RenderScreenFullScreen(shownScreen.data(), w, shownHeight, false, 1280, 1024);
        direct.RenderScreenFullScreen(screen.data(), w, h, field, 1280, 1024);
        EXPECT_EQ(direct.Newest(), viaWork.Newest()) << what << " full screen";

        for (bool fullScreen : {false, true}) {
            FrameComposeInput in;
            in.picture = {screen.data(), w, h};
            in.workBuffer = work.data();
            in.workBufferBytes = work.size();
            in.fullScreen = fullScreen;
            in.screenWidth = 1280;
            in.screenHeight = 1024;
            VideoRender plain, asked;
            // Without needDrawnPicture, no 24-bit copy comes back, but the reported size still
            // includes any doubling.
            const FramePicture none = ComposeFrame(plain, in);
            EXPECT_EQ(none.data, nullptr);
            EXPECT_EQ(QSize(none.width, none.height), QSize(w, shownHeight)) << what;
            in.needDrawnPicture = true;
            std::vector<BYTE> expected(shown, shown + size_t(w) * shownHeight * 3);
            const FramePicture drawn = ComposeFrame(asked, in);
            ASSERT_EQ(drawn.data, work.data()) << what;
            ASSERT_EQ(QSize(drawn.width, drawn.height), QSize(w, shownHeight)) << what;
            // The drawn picture in the work buffer must match, byte for byte, what the 24-bit path
            // showed.
            EXPECT_EQ(0, std::memcmp(drawn.data, expected.data(), expected.size())) << what;
            EXPECT_EQ(asked.Newest(), plain.Newest()) << what << (fullScreen ? " full screen" : "");
        }
    }
}
