// The Detection edit dialog: the frame grab with a stand-in for the main
// window's drawing on its own thread, the grid's cells under clicks and
// drags, the number boxes, and ending the dialog in the middle of a grab.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "core/session/App_Struct.h"
#include "core/session/SystemObject.h"
#include "settings/alarm/CDetectionEditDialog.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

// Answers grab requests the way the main window's drawing does: copies a
// picture into the grab buffer, stores its size, clears the request and
// releases the grab-done semaphore once.
class DrawingStandIn {
  public:
    DrawingStandIn(int width, int height) : m_w(width), m_h(height), m_thread([this] { Run(); }) {}
    ~DrawingStandIn() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Grabs() const { return m_grabs.load(); }

  private:
    void Run() {
        App_Struct* app = g_lpApp;
        while (!m_stop) {
            if (app->f_GrabRequest) {
                BYTE* buf = app->lp_GrabBuffer.get();
                for (int i = 0; i < m_w * m_h * 3; ++i)
                    buf[i] = BYTE(40 + (i % 3) * 20);
                app->w_GrabWidth = WORD(m_w);
                app->w_GrabHeight = WORD(m_h);
                app->f_GrabRequest = FALSE;
                ReleaseSemaphore(app->h_GrabDoneSem, 1);
                ++m_grabs;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int m_w, m_h;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_grabs{0};
    std::thread m_thread;
};

class DetectionEditDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(NewSystemObject());
        ASSERT_TRUE(AllocateSystemBuffer());
        ASSERT_TRUE(InitialSemaphore());
        app = g_lpApp;
        app->fl_ScaleFactor = 1.0f;
        app->b_VideoMode = 0;
        app->w_ImageWidth = 640;
        app->w_ImageHeight = 228;
    }
    void TearDown() override {
        drawing.reset();
        FreeSystemBuffer();
        ReleaseSemaphoreResource();
        DeleteSystemObject();
    }
    // Opens the dialog and presses Setup; waits for the first picture.
    void StartGrid(CDetectionEditDialog& dlg, int grabWidth = 640, int grabHeight = 456) {
        dlg.show();
        drawing = std::make_unique<DrawingStandIn>(grabWidth, grabHeight);
        QTest::mouseClick(dlg.m_btnSetup, Qt::LeftButton);
        ASSERT_TRUE(mainwnd_test::PumpUntil([&] { return dlg.PictureReady(); }));
    }
    // The centre of a cell on screen.
    static QPoint Centre(const CDetectionEditDialog& dlg, int row, int col) {
        const MotionGridGeometry g = dlg.Grid();
        return {g.x + col * 20 + 10, g.y + row * g.rowHeight + g.rowHeight / 2};
    }
    static void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void Click(CDetectionEditDialog& dlg, QPoint at) {
        Mouse(&dlg, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(&dlg, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    testsupport::TempProgramFolder home;
    App_Struct* app = nullptr;
    std::unique_ptr<DrawingStandIn> drawing;
};

} // namespace

TEST_F(DetectionEditDialogTest, WideStreamIsHalvedOntoAGridOf20By19Cells) {
    CDetectionEditDialog dlg;
    StartGrid(dlg);
    EXPECT_EQ(dlg.GrabbedSize(), QSize(320, 228));
    EXPECT_EQ(dlg.PictureSize(), QSize(320, 228));
    EXPECT_EQ(dlg.Grid().rowHeight, 19);
    EXPECT_FALSE(dlg.m_btnSetup->isEnabled());
    EXPECT_TRUE(dlg.m_btnSelectAll->isVisible());
    // The grid follows the live picture: grabs go on while the dialog is open.
    const int grabs = drawing->Grabs();
    EXPECT_TRUE(mainwnd_test::PumpUntil([&] { return drawing->Grabs() > grabs + 2; }));
    // The picture shows through the grid: an untouched cell keeps its colour.
    const QImage shot = dlg.grab().toImage();
    const QColor c = shot.pixelColor(Centre(dlg, 3, 3));
    EXPECT_EQ(c.blue(), 40);
    EXPECT_EQ(c.red(), 80);
}

TEST_F(DetectionEditDialogTest, PictureTakesTheGrabsSizeNotTheLastDecodedOnes) {
    // The live view may already have decoded the next picture (another size,
    // after a channel switch) when the grab of the drawn one arrives.
    // Rows are 19 pixels high on a video mode 0 connection, 23 otherwise.
    struct Case {
        BYTE videoMode;
        int imageWidth, imageHeight, grabWidth, grabHeight;
        QSize picture;
        int rowHeight;
    } cases[] = {
        {0, 320, 240, 640, 456, QSize(320, 228), 19}, // a doubled field is halved both ways
        {0, 640, 228, 320, 240, QSize(320, 240), 19}, // a narrow picture stays as it is
        {0, 640, 228, 352, 240, QSize(176, 240), 19}, // narrower than 640: never doubled
        {1, 320, 276, 320, 276, QSize(320, 276), 23}, // taller rows on a PAL connection
    };
    for (const Case& c : cases) {
        app->b_VideoMode = c.videoMode;
        app->w_ImageWidth = WORD(c.imageWidth);
        app->w_ImageHeight = WORD(c.imageHeight);
        CDetectionEditDialog dlg;
        StartGrid(dlg, c.grabWidth, c.grabHeight);
        EXPECT_EQ(dlg.GrabbedSize(), c.picture) << c.grabWidth << "x" << c.grabHeight;
        EXPECT_EQ(dlg.PictureSize(), c.picture) << c.grabWidth << "x" << c.grabHeight;
        EXPECT_EQ(dlg.Grid().rowHeight, c.rowHeight) << int(c.videoMode);
        // The grid covers the picture's rows: its last row takes clicks.
        Click(dlg, Centre(dlg, 11, 0));
        EXPECT_TRUE(IsCellSet(dlg.m_byArea, 16 * 11)) << c.grabWidth << "x" << c.grabHeight;
        drawing.reset();
    }
}

TEST_F(DetectionEditDialogTest, ClicksFlipTheirCellsBits) {
    CDetectionEditDialog dlg;
    StartGrid(dlg);
    struct Case {
        int row, col, byte, bit;
    };
    for (const Case c : {Case{0, 0, 1, 0}, Case{0, 8, 0, 0}, Case{11, 15, 22, 7}}) {
        dlg.m_byArea = {};
        Click(dlg, Centre(dlg, c.row, c.col));
        MotionArea expect{};
        expect[size_t(c.byte)] = BYTE(1u << c.bit);
        EXPECT_EQ(dlg.m_byArea, expect) << c.row << "," << c.col;
        Click(dlg, Centre(dlg, c.row, c.col)); // a second click restores it
        EXPECT_EQ(dlg.m_byArea, MotionArea{});
    }
    EXPECT_EQ(dlg.MouseState(), CDetectionEditDialog::kIdle);
}

TEST_F(DetectionEditDialogTest, ClearAllThenOneCellAndADragOfFourCells) {
    CDetectionEditDialog dlg;
    StartGrid(dlg);
    QTest::mouseClick(dlg.m_btnClearAll, Qt::LeftButton);
    Click(dlg, Centre(dlg, 5, 5));
    for (int i = 0; i < kMotionCells; ++i)
        EXPECT_EQ(IsCellSet(dlg.m_byArea, i), i != 5 * 16 + 5);
    // The cleared cells are drawn tinted: blue x 155/255, red x 155/255 + 100.
    const QColor tinted = dlg.grab().toImage().pixelColor(Centre(dlg, 0, 3));
    EXPECT_EQ(tinted.blue(), 40 * 155 / 255);
    EXPECT_EQ(tinted.red(), 80 * 155 / 255 + 100);

    QTest::mouseClick(dlg.m_btnSelectAll, Qt::LeftButton);
    EXPECT_FALSE(AnyCellSet(dlg.m_byArea));
    // A drag from the middle of (0,0) to the middle of (1,1) flips four cells.
    Mouse(&dlg, QEvent::MouseButtonPress, Centre(dlg, 0, 0), Qt::LeftButton);
    Mouse(&dlg, QEvent::MouseMove, Centre(dlg, 0, 0) + QPoint(1, 0), Qt::LeftButton);
    EXPECT_EQ(dlg.MouseState(), CDetectionEditDialog::kDragging);
    Mouse(&dlg, QEvent::MouseMove, Centre(dlg, 1, 1), Qt::LeftButton);
    Mouse(&dlg, QEvent::MouseButtonRelease, Centre(dlg, 1, 1), Qt::NoButton);
    MotionArea four{};
    for (int cell : {0, 1, 16, 17})
        SetCell(four, cell, true);
    EXPECT_EQ(dlg.m_byArea, four);
    EXPECT_FALSE(AnyCellSet(dlg.Marked()));

    // A cell under the pointer is outlined until the pointer leaves for a button.
    Mouse(&dlg, QEvent::MouseMove, Centre(dlg, 2, 2), Qt::NoButton);
    EXPECT_TRUE(IsCellSet(dlg.Marked(), 2 * 16 + 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&dlg, &leave);
    EXPECT_FALSE(AnyCellSet(dlg.Marked()));
}

TEST_F(DetectionEditDialogTest, WithoutSetupThereIsNoPictureAndTheMouseDoesNothing) {
    CDetectionEditDialog dlg;
    dlg.show();
    Click(dlg, QPoint(200, 100));
    EXPECT_FALSE(dlg.PictureReady());
    EXPECT_EQ(dlg.m_byArea, MotionArea{});
    EXPECT_FALSE(app->f_GrabRequest);
}

TEST_F(DetectionEditDialogTest, NumberBoxesKeepDigitsWithinTheirRanges) {
    CDetectionEditDialog dlg;
    dlg.m_iLS = 3;
    dlg.m_iRE = 4;
    dlg.show();
    dlg.m_edtLS->clear();
    QTest::keyClicks(dlg.m_edtLS, "20");
    EXPECT_EQ(dlg.m_edtLS->text(), "15");
    dlg.m_edtRE->clear();
    QTest::keyClicks(dlg.m_edtRE, "70");
    EXPECT_EQ(dlg.m_edtRE->text(), "61");
    dlg.m_edtSS->clear();
    QTest::keyClicks(dlg.m_edtSS, "x");
    QTest::mouseClick(dlg.m_btnOK, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_iLS, 15);
    EXPECT_EQ(dlg.m_iRE, 61);
    EXPECT_EQ(dlg.m_iSS, 0); // no digit: the value stays
}

TEST_F(DetectionEditDialogTest, EndingMidGrabStopsTheThreadAndClearsTheRequest) {
    // The drawing stops answering: the thread waits on the grab-done semaphore.
    CDetectionEditDialog dlg;
    StartGrid(dlg);
    drawing->Stop();
    ASSERT_TRUE(mainwnd_test::PumpUntil([&] { return app->f_GrabRequest.load() != FALSE; }));
    const auto before = std::chrono::steady_clock::now();
    dlg.reject();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_FALSE(dlg.GrabRunning());
    EXPECT_FALSE(app->f_GrabRequest);
    // The grid keeps the last picture.
    EXPECT_TRUE(dlg.PictureReady());
}

TEST_F(DetectionEditDialogTest, DestroyedWhileTheDrawingStillAnswers) {
    for (int i = 0; i < 5; ++i) {
        auto dlg = std::make_unique<CDetectionEditDialog>();
        StartGrid(*dlg);
        dlg.reset(); // queued repaints for it are dropped with it
        mainwnd_test::ProcessEvents();
        EXPECT_FALSE(app->f_GrabRequest);
        drawing.reset();
    }
}
