// The main window's live view under the offscreen platform: pictures drawn
// on a worker thread appear in the window at the video rectangle, with the
// snapshot, frame grab, rate figures, full screen and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include <thread>

#include "core/session/App_Struct.h"
#include "core/session/ElapsedTimer.h"
#include "core/session/SyncHandles.h"
#include "core/session/WindowMessages.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/MainwndSimSession.h"
#include "platform/MessageBox.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

// Colours of the four quadrants (R, G, B) of the synthetic picture.
constexpr int kQuad[4][3] = {{200, 30, 30}, {30, 180, 40}, {30, 40, 200}, {220, 200, 40}};

// A picture of four flat quadrants (top-left, top-right, bottom-left,
// bottom-right) as a picture slot holds it: top-down rows of B, G, R, 0xFF.
void FillQuadrants(BYTE* p, int w, int h) {
    // Each pixel picks its quadrant by index: 2 for the lower half plus 1 for the right half, so
    // (320, 114) in a 640 x 228 picture is kQuad[3]. Because h / 2 rounds down, an odd height
    // gives the extra row to the lower half.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int* c = kQuad[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
            // The buffer must hold w * h * 4 bytes. The size_t cast makes the offset arithmetic
            // run in size_t rather than int.
            BYTE* px = p + (size_t(y) * w + x) * 4;
            // Channels are stored in reverse of kQuad's R, G, B order: blue first, then green,
            // then red.
            px[0] = BYTE(c[2]);
            px[1] = BYTE(c[1]);
            px[2] = BYTE(c[0]);
            px[3] = 0xFF;
        }
    }
}

// Every channel may differ by up to 8 from the expected colour, so scaled or JPEG-saved pixels
// still match; a difference of 9 in any channel fails.
bool Near(QRgb p, const int* c) {
    return std::abs(qRed(p) - c[0]) <= 8 && std::abs(qGreen(p) - c[1]) <= 8 && std::abs(qBlue(p) - c[2]) <= 8;
}

class LiveViewWindowTest : public ::testing::Test {
  protected:
    // The finish event must exist before any Draw waits on it. Publishing the registered handle in
    // the system object is what lets posted messages reach dlg. 722 x 608 is the size the
    // full-screen test expects back after Escape, and 800 x 600 is the size it expects in full
    // screen.
    void SetUp() override {
        CreateEventHandle(app->h_FinishShowImageJobEvent, false);
        app->str_ProductID = "K87R";
        m_handle = platform::RegisterWindow(&dlg);
        app->h_MainDialogHandle = m_handle;
        dlg.resize(722, 608);
        dlg.m_rcFullScreen = QRect(0, 0, 800, 600);
        dlg.show();
    }
    // Clearing the handle keeps later code from posting to a window that is about to be destroyed
    // with this fixture.
    void TearDown() override {
        platform::UnregisterWindow(m_handle);
        app->h_MainDialogHandle = 0;
    }
    // A picture of w x h in the show buffer, drawn as the kernel thread does.
    void Draw(int w, int h) {
        // Size and buffer are set before f_VideoRunning, so the drawing call sees a complete
        // picture.
        FillQuadrants(app->lp_ImageBuffer.get(), w, h);
        app->w_ShowWidth = WORD(w);
        app->w_ShowHeight = WORD(h);
        app->lp_ShowPicture = app->lp_ImageBuffer.get();
        app->f_VideoRunning = TRUE;
        // DrawVideoFrame runs on its own thread and is joined, so the finish event must already be
        // signalled when the zero-timeout wait below checks it. ProcessEvents then lets the GUI
        // thread handle what the drawing queued.
        std::thread kernel([this] { dlg.DrawVideoFrame(); });
        kernel.join();
        EXPECT_EQ(WaitForHandle(app->h_FinishShowImageJobEvent, 0), platform::WAIT_OBJECT_0);
        mainwnd_test::ProcessEvents();
    }
    std::vector<std::string> Messages() { return m_boxes.Texts(); }

    // Members are destroyed in reverse order, so dlg goes before app and the temporary folder.
    testsupport::TempProgramFolder home;
    mainwndtest::SystemObjectScope app;
    CLumarcDlg dlg;
    platform::WindowHandle m_handle = 0;
    testsupport::MessageBoxRecorder m_boxes;
};

} // namespace

// A 228-line picture is shown at twice its height: 228 * 2 = 456, filling 640 x 456. Each corner
// is sampled 10 px inside the rectangle. Row 96 + 460 = 556 lies past the bottom edge at 552.
TEST_F(LiveViewWindowTest, ADoubledFieldFillsTheVideoRectangle) {
    Draw(640, 228);
    const QImage shot = dlg.grab().toImage();
    // Layout row 0: the video rectangle is (42, 96) to (682, 552), 640 x 456.
    EXPECT_TRUE(Near(shot.pixel(42 + 10, 96 + 10), kQuad[0]));
    EXPECT_TRUE(Near(shot.pixel(42 + 630, 96 + 10), kQuad[1]));
    EXPECT_TRUE(Near(shot.pixel(42 + 10, 96 + 445), kQuad[2]));
    EXPECT_TRUE(Near(shot.pixel(42 + 630, 96 + 445), kQuad[3]));
    EXPECT_FALSE(Near(shot.pixel(42 + 10, 96 + 460), kQuad[2])); // below the doubled picture
}

// A snapshot request is consumed by exactly one picture, producing a single JPEG at the doubled
// size 640 x 456.
TEST_F(LiveViewWindowTest, SnapshotWritesTheDrawnPictureOnceAndReportsABadFolder) {
    const QString folder = QString::fromStdString(home.File("shots"));
    QDir().mkpath(folder);
    app->CSettingINI.m_strSnapshotPath = folder.toStdString();
    app->f_SnapshotRequest = TRUE;
    Draw(640, 228);
    EXPECT_FALSE(app->f_SnapshotRequest.load());
    const QStringList files = QDir(folder).entryList({"*.jpg"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QImage saved(folder + "/" + files[0]);
    EXPECT_EQ(saved.size(), QSize(640, 456));
    EXPECT_TRUE(Near(saved.pixel(5, 5), kQuad[0]));

    // The path passes through "file.txt", which is written as a regular file, so the snapshot
    // folder can never be created. The message box text is recorded after events run.
    app->CSettingINI.m_strSnapshotPath = home.File("no/such/folder/file.txt/x");
    home.Write("no/such/folder/file.txt", "a file where a folder should be");
    app->f_SnapshotRequest = TRUE;
    Draw(640, 228);
    EXPECT_FALSE(app->f_SnapshotRequest.load());
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Snapshot is failed,please check snapshot path is valid."});
}

// The request flag is cleared and the grab size is reported doubled. The second Draw has no
// pending request and must leave the semaphore unsignalled.
TEST_F(LiveViewWindowTest, FrameGrabAnswersOnceWithTheDoubledSize) {
    app->f_GrabRequest = TRUE;
    Draw(640, 228);
    EXPECT_FALSE(app->f_GrabRequest.load());
    EXPECT_EQ(app->w_GrabWidth.load(), 640);
    EXPECT_EQ(app->w_GrabHeight.load(), 456);
    EXPECT_EQ(WaitForHandle(app->h_GrabDoneSem, 0), platform::WAIT_OBJECT_0);
    Draw(640, 228);
    EXPECT_EQ(WaitForHandle(app->h_GrabDoneSem, 0), platform::WAIT_TIMEOUT);
}

// Statistics start 2000 ms in the past, with 150 - 100 = 50 frames and 256000 bytes counted since
// then. After one picture, the byte counter resets to 0 and the frame baseline moves to 150. Only
// the "FR:" prefix and the presence of "DR:" are checked, not the figures.
TEST_F(LiveViewWindowTest, RatesReachTheStatusLineAndAlarmChannelTheIndicator) {
    app->dw_StatTick = GetTickCount() - 2000;
    app->dw_StatLastFrames = 100;
    app->dw_ShownFrames = 150;
    app->dw_ReceivedBytes = 256000;
    app->m_RTPH_Struct.m_wAlarmData = 0x0006;
    Draw(320, 228);
    const std::string status = dlg.StatusText();
    EXPECT_EQ(status.rfind("FR:", 0), 0u) << status;
    EXPECT_NE(status.find("DR:"), std::string::npos);
    EXPECT_EQ(app->dw_ReceivedBytes.load(), 0u);
    EXPECT_EQ(app->dw_StatLastFrames.load(), 150u);
    EXPECT_EQ(dlg.m_strAlarmChannel, "2");
    app->f_VideoLoss = TRUE;
    // The tick is pushed back again so another statistics update is due. With video loss set, the
    // status text becomes the loss notice instead of rates.
    app->dw_StatTick = GetTickCount() - 2100;
    Draw(320, 228);
    EXPECT_EQ(dlg.StatusText(), "Video Loss!");
}

// Called directly with pictures stopped, the frame neither signals the finish event nor leaves any
// rendered image.
TEST_F(LiveViewWindowTest, NothingIsDrawnWhilePicturesDoNotRun) {
    app->f_VideoRunning = FALSE;
    dlg.DrawVideoFrame();
    EXPECT_EQ(WaitForHandle(app->h_FinishShowImageJobEvent, 0), platform::WAIT_TIMEOUT);
    EXPECT_TRUE(dlg.VideoDrawer().Render().Newest().isNull());
}

// The command only sets the flag. The switch to full screen happens on the next drawn picture,
// which clears m_fFullScreenInit and renders at m_rcFullScreen's 800 x 600.
TEST_F(LiveViewWindowTest, FullScreenFromTheNextPictureAndBackByEscape) {
    dlg.OnCommand(8201);
    EXPECT_TRUE(dlg.m_fFullScreen.load());
    Draw(640, 228);
    mainwnd_test::ProcessEvents();
    EXPECT_FALSE(dlg.m_fFullScreenInit.load());
    EXPECT_EQ(dlg.size(), QSize(800, 600));
    EXPECT_EQ(dlg.VideoDrawer().Render().Newest().size(), QSize(800, 600));
    EXPECT_TRUE(dlg.VideoDrawer().Render().NewestIsFullScreen());
    // The status line is left alone in full screen.
    dlg.SetStatusText("ignored");
    EXPECT_NE(dlg.StatusText(), "ignored");

    // Return does not leave full screen; only Escape does. After Escape, the window returns to 722
    // x 608 and the next picture renders at 640 x 456 again.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.m_fFullScreen.load());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &escape);
    EXPECT_FALSE(dlg.m_fFullScreen.load());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.size(), QSize(722, 608));
    Draw(640, 228);
    EXPECT_EQ(dlg.VideoDrawer().Render().Newest().size(), QSize(640, 456));
    // Escape in the normal window changes nothing and never closes it.
    QApplication::sendEvent(&dlg, &escape);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(LiveViewWindowTest, LoginStatusCodesAndTheClockField) {
    // wParam 125 is shown as elapsed minutes and seconds: 125 s = 2 min 5 s, giving "02:05".
    platform::PostMessage(m_handle, WM_POSTLOGINSTATUS, 125, 0);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(dlg.StatusText(), "ESCAPED TIME:  02:05");
    platform::PostMessage(m_handle, WM_POSTLOGINSTATUS, 0, 3);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(dlg.StatusText(), "Login process is failed,wait a moment !!");
    // Clock field of row 0: (542, 7), 120 x 14.
    app->pt_MousePos = QPoint(600, 10);
    platform::PostMessage(m_handle, WM_POSTDEVICETIME, 0, 0);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(app->b_ShowClockText.load(), 0);
    app->pt_MousePos = QPoint(662, 21); // the edge counts as inside
    platform::PostMessage(m_handle, WM_POSTDEVICETIME, 0, 0);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(app->b_ShowClockText.load(), 0);
    app->pt_MousePos = QPoint(10, 300);
    platform::PostMessage(m_handle, WM_POSTDEVICETIME, 0, 0);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(app->b_ShowClockText.load(), 1);
}


// Closing writes the turbo step the system object holds now, and tells the
// operator when "Setting.ini" cannot be written.
TEST_F(LiveViewWindowTest, ClosingSavesTheCurrentTurboStep) {
    // The saved line uses CRLF line endings, and a successful save shows no message box.
    app->b_TurboRepeatStep = 9;
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_NE(home.Read("Setting.ini").find("Turbo repeat step=9\r\n"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LiveViewWindowTest, ClosingTellsWhenSettingIniCannotBeWritten) {
    // A folder at the file's path makes the write fail, and the failure is reported in one message
    // box.
    QDir().mkpath(QString::fromStdString(home.File("Setting.ini"))); // a folder where the file should go
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Setting.ini could not be written. Check the program folder."});
}

// A status text longer than its field stops where the header text begins.
TEST_F(LiveViewWindowTest, AStatusTextIsCutAtItsField) {
    // The bitmap folder is linked into the temporary program folder so LoadBackgroundBitmaps can
    // find it.
    QFile::link(QString(QUENNET_BIN_DIR) + "/BMP", QString::fromStdString(home.File("BMP")));
    dlg.LoadBackgroundBitmaps();
    dlg.SetHeaderText("HU: CAM01");
    const WinRect status = LayoutRow(dlg.LayoutIndex()).rcStatus.ToWinRect();
    // gap samples the 4 columns just left of the header text, trimmed 2 px from the status field's
    // top and bottom. If these pixels match between an empty status and a long one, the long text
    // was clipped before reaching them.
    const int headerX = status.left + 160;
    auto gap = [&] {
        mainwnd_test::ProcessEvents();
        const QImage shot = dlg.grab().toImage();
        std::vector<QRgb> px;
        for (int x = headerX - 4; x < headerX; ++x)
            for (int y = status.top + 2; y < status.bottom - 2; ++y)
                px.push_back(shot.pixel(x, y));
        return px;
    };
    dlg.SetStatusText("");
    const std::vector<QRgb> empty = gap();
    dlg.SetStatusText("FR:30.0 fps DR:376 kbps WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    EXPECT_EQ(gap(), empty);
}

TEST_F(LiveViewWindowTest, CommandsWithoutPicturesAskToConnectFirst) {
    app->f_VideoRunning = FALSE;
    // Each of the four commands shows the same request to connect, and none of them sets a
    // snapshot request.
    dlg.OnCommand(1004);
    dlg.OnCommand(1005);
    dlg.OnCommand(1006);
    dlg.OnCommand(999);
    EXPECT_FALSE(app->f_SnapshotRequest.load());
    EXPECT_EQ(Messages(), std::vector<std::string>(4, "You should connect the video server first"));
    // RESOLUTION with a stored value outside 0 and 1 sends nothing.
    app->CSettingINI.m_iImageResolution = 2;
    dlg.OnCommand(1007);
    EXPECT_EQ(app->CSettingINI.m_iImageResolution, 2);
}
