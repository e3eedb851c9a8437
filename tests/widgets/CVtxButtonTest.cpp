/*
 * Tests for CVtxButton, which tell the face it shows by colour. The fixture writes seven
 * solid-colour 20x10 bitmaps into a temporary program folder. It then creates the button at (10,
 * 10), size 20x10, with control id 1234, inside a shown 100x100 parent. Each test loads either
 * three faces (flat red, focus green, selected blue) or two normal/hover pairs (yellow/cyan,
 * magenta/white) under one style. It then drives the mouse handlers, directly or through QTest,
 * and checks the colour ShownColor reads from the shown image.
 */
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"
#include "widgets/CVtxButton.h"

using mainwnd_test::ProcessEvents;
using mainwnd_test::WriteBitmap;
using Face = CVtxButton::Face;

namespace {

class VtxButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The files are written with '/' but loaded below as "BMP\\…", so every load here relies
        // on the loader finding these files from the backslash paths.
        WriteBitmap(m_home.Path(), "BMP/flat.bmp", {20, 10}, Qt::red);
        WriteBitmap(m_home.Path(), "BMP/focus.bmp", {20, 10}, Qt::green);
        WriteBitmap(m_home.Path(), "BMP/selected.bmp", {20, 10}, Qt::blue);
        WriteBitmap(m_home.Path(), "BMP/a.bmp", {20, 10}, Qt::yellow);
        WriteBitmap(m_home.Path(), "BMP/a_over.bmp", {20, 10}, Qt::cyan);
        WriteBitmap(m_home.Path(), "BMP/b.bmp", {20, 10}, Qt::magenta);
        WriteBitmap(m_home.Path(), "BMP/b_over.bmp", {20, 10}, Qt::white);
        m_parent.resize(100, 100);
        // The id 1234 given here is what ClickSendsTheControlIdThroughClicked expects back from
        // ControlId.
        m_button.CreateButton(&m_parent, QRect(10, 10, 20, 10), 1234, true);
        m_parent.show();
    }
    // Gives an invalid QColor when nothing is shown, so a comparison with a real colour fails
    // instead of reading a pixel of a null image.
    QColor ShownColor() const {
        QImage image = m_button.ShownImage();
        return image.isNull() ? QColor() : image.pixelColor(0, 0);
    }
    void LoadThree(WORD style) {
        // A fatal assertion inside a helper only returns from the helper; the calling test carries
        // on after a failed load.
        ASSERT_EQ(m_button.LoadButtonBitmap("BMP\\flat.bmp", "BMP\\focus.bmp", "BMP\\selected.bmp", style),
                  1);
    }
    void LoadPairs(WORD style) {
        const CVtxButton::ImagePair pairs[] = {{"BMP\\a.bmp", "BMP\\a_over.bmp"},
                                               {"BMP\\b.bmp", "BMP\\b_over.bmp"}};
        ASSERT_EQ(m_button.LoadButtonBitmap(2, pairs, style), 1);
    }

    testsupport::TempProgramFolder m_home;
    QWidget m_parent;
    // Declared after m_parent so it is destroyed first, while its parent still exists; members are
    // destroyed in reverse order.
    CVtxButton m_button{nullptr};
};

TEST_F(VtxButtonTest, SingleImageKeepsIndexZeroWhateverIsAsked) {
    ASSERT_EQ(m_button.LoadButtonBitmap("BMP\\a.bmp", CVtxButton::VTX_SINGLE), 1);
    // Every index, including negative and out-of-range ones, is accepted with 1, yet the index
    // stays 0 for a single image.
    for (int index : {0, 1, 5, -3}) {
        EXPECT_EQ(m_button.SetImageIndex(index), 1);
        EXPECT_EQ(m_button.ImageIndex(), 0);
    }
    EXPECT_EQ(ShownColor(), QColor(Qt::yellow));
}

TEST_F(VtxButtonTest, ImageIndexMinusOneAsksForThePreviousAndPaintsNothing) {
    LoadPairs(CVtxButton::VTX_ARRAY);
    // The result for -1 depends on the state: 1 while index 0 is current, but 0 once index 1 has
    // been set.
    EXPECT_EQ(m_button.SetImageIndex(-1), 1);
    EXPECT_EQ(m_button.ImageIndex(), 0);
    EXPECT_EQ(m_button.SetImageIndex(1), 1);
    EXPECT_EQ(ShownColor(), QColor(Qt::magenta));
    EXPECT_EQ(m_button.SetImageIndex(-1), 0);
    EXPECT_EQ(m_button.SetImageIndex(7), 1); // out of range keeps the index
    EXPECT_EQ(m_button.ImageIndex(), 1);
}

TEST_F(VtxButtonTest, WithoutImagesSetImageIndexFails) {
    // With nothing loaded the call reports -1 instead of 1 or 0.
    EXPECT_EQ(m_button.SetImageIndex(0), -1);
}

TEST_F(VtxButtonTest, PushButtonShowsSelectedFromPressToRelease) {
    LoadThree(CVtxButton::VTX_PUSH);
    EXPECT_EQ(ShownColor(), QColor(Qt::red));
    QTest::mousePress(&m_button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownColor(), QColor(Qt::blue));
    QTest::mouseRelease(&m_button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownColor(), QColor(Qt::red));
}

TEST_F(VtxButtonTest, PushHoverButtonLeftWhilePressedShowsFlatAndStaysFlat) {
    LoadThree(CVtxButton::VTX_PUSH_HOVER);
    // Hover shows focus (green), pressing shows selected (blue), and leaving while still pressed
    // drops to flat (red). The release then keeps flat, but the button still counts as toggled on.
    m_button.OnMouseMove(QPoint(3, 3));
    EXPECT_EQ(ShownColor(), QColor(Qt::green));
    m_button.OnLButtonDown();
    EXPECT_EQ(ShownColor(), QColor(Qt::blue));
    m_button.OnMouseLeave();
    EXPECT_EQ(ShownColor(), QColor(Qt::red));
    m_button.OnLButtonUp();
    EXPECT_EQ(ShownColor(), QColor(Qt::red));
    EXPECT_TRUE(m_button.ToggleOn());
}

TEST_F(VtxButtonTest, HoverOutsideTheButtonChangesNothing) {
    LoadThree(CVtxButton::VTX_HOVER);
    // The button is 20 pixels wide, so its x runs from 0 to 19 and x 20 is outside; no hover face
    // appears.
    m_button.OnMouseMove(QPoint(20, 3)); // one past the right edge
    EXPECT_FALSE(m_button.MouseInside());
    EXPECT_EQ(ShownColor(), QColor(Qt::red));
}

TEST_F(VtxButtonTest, ThreeStateCyclesFocusSelectedFlat) {
    LoadThree(CVtxButton::VTX_THREE_STATE);
    // Starting from flat, each full click steps the face one state on: focus, then selected, then
    // flat again.
    const QColor expected[] = {Qt::green, Qt::blue, Qt::red};
    for (const QColor& c : expected) {
        m_button.OnLButtonDown();
        m_button.OnLButtonUp();
        EXPECT_EQ(ShownColor(), c);
    }
}

TEST_F(VtxButtonTest, ArrayButtonHoversOnItsIndexAndCycleAdvances) {
    LoadPairs(CVtxButton::VTX_CYCLE);
    // Hovering shows the hover image of the current pair (cyan for pair 0). A press moves to pair
    // 1 and shows its normal image (magenta), not its hover one. Leaving keeps magenta, and a
    // second press wraps back to pair 0.
    m_button.OnMouseMove(QPoint(1, 1));
    EXPECT_EQ(ShownColor(), QColor(Qt::cyan));
    m_button.OnLButtonDown();
    EXPECT_EQ(m_button.ImageIndex(), 1);
    EXPECT_EQ(ShownColor(), QColor(Qt::magenta));
    m_button.OnMouseLeave();
    EXPECT_EQ(ShownColor(), QColor(Qt::magenta));
    m_button.OnLButtonDown();
    EXPECT_EQ(m_button.ImageIndex(), 0);
}

TEST_F(VtxButtonTest, FailedSecondPairKeepsTheFirstAndTheStyle) {
    ASSERT_EQ(m_button.LoadButtonBitmap("BMP\\a.bmp", "BMP\\a.bmp", "BMP\\a.bmp", CVtxButton::VTX_HOVER), 1);
    const CVtxButton::ImagePair pairs[] = {{"BMP\\a.bmp", "BMP\\a_over.bmp"},
                                           {"BMP\\b.bmp", "BMP\\missing.bmp"}};
    // The failed load returns 0 but leaves the earlier style. It also keeps every image read
    // before the missing file: both of pair 0 and the normal image of pair 1.
    EXPECT_EQ(m_button.LoadButtonBitmap(2, pairs, CVtxButton::VTX_ARRAY), 0);
    EXPECT_EQ(m_button.Style(), CVtxButton::VTX_HOVER);
    EXPECT_FALSE(m_button.Image(Face::Normal, 0).isNull());
    EXPECT_FALSE(m_button.Image(Face::Hover, 0).isNull());
    EXPECT_FALSE(m_button.Image(Face::Normal, 1).isNull());
    EXPECT_TRUE(m_button.Image(Face::Hover, 1).isNull());
}

TEST_F(VtxButtonTest, MissingThreeImageFileLeavesTheLaterOnesEmpty) {
    // Loading stops at the missing second file: the first face is kept, the third is never read,
    // and Loaded reports false.
    EXPECT_EQ(m_button.LoadButtonBitmap("BMP\\flat.bmp", "BMP\\nope.bmp", "BMP\\selected.bmp",
                                        CVtxButton::VTX_PUSH),
              0);
    EXPECT_FALSE(m_button.Loaded());
    EXPECT_FALSE(m_button.Image(Face::Flat).isNull());
    EXPECT_TRUE(m_button.Image(Face::Selected).isNull());
}

TEST_F(VtxButtonTest, ImageChangeFromAWorkerIsPaintedOnTheInterfaceThread) {
    LoadPairs(CVtxButton::VTX_ARRAY);
    ProcessEvents();
    // SetImageIndex runs on another thread. ShownIndex changes at once, but the pixels only change
    // after the interface thread has processed its events.
    std::thread worker([this] { m_button.SetImageIndex(1); });
    worker.join();
    EXPECT_EQ(m_button.ShownIndex(), 1);
    ProcessEvents();
    // grab() renders the widget, so this checks painted pixels rather than the stored image.
    const QImage grab = m_button.grab().toImage();
    EXPECT_EQ(grab.pixelColor(2, 2), QColor(Qt::magenta));
}

TEST_F(VtxButtonTest, ClickSendsTheControlIdThroughClicked) {
    LoadThree(CVtxButton::VTX_PUSH);
    int clicked = 0;
    // The lambda reads the id back from the button when clicked fires.
    QObject::connect(&m_button, &QAbstractButton::clicked, [&] { clicked = m_button.ControlId(); });
    QTest::mouseClick(&m_button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicked, 1234);
}

} // namespace

namespace {

// A disabled button looks disabled (its face greyed, not the enabled
// picture) and the pointer over it shows no hover face.
TEST_F(VtxButtonTest, ADisabledButtonLooksDisabledAndShowsNoHover) {
    LoadThree(CVtxButton::VTX_PUSH_HOVER);
    ProcessEvents();
    // The enabled, flat face paints red at (5, 5).
    const QColor enabled = m_button.grab().toImage().pixelColor(5, 5);
    EXPECT_EQ(enabled, QColor(Qt::red));
    m_button.setEnabled(false);
    ProcessEvents();
    const QColor disabled = m_button.grab().toImage().pixelColor(5, 5);
    EXPECT_NE(disabled, enabled);
    // Equal red, green and blue components mean a grey, so the disabled face is not just a
    // different colour.
    EXPECT_EQ(disabled.red(), disabled.green()); // grey
    EXPECT_EQ(disabled.green(), disabled.blue());
    QTest::mouseMove(&m_button, QPoint(5, 5));
    // Local (5, 5) sits at (15, 15) in the parent, because the button is placed at (10, 10).
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(&m_button, &enter);
    ProcessEvents();
    EXPECT_EQ(ShownColor(), QColor(Qt::red)); // the flat face, not the hover face
    // Enabled again: hover works as before.
    m_button.setEnabled(true);
    // The same enter event is sent again; once enabled, it brings up the green hover face.
    QApplication::sendEvent(&m_button, &enter);
    EXPECT_EQ(ShownColor(), QColor(Qt::green));
}

} // namespace
