/*
 * Checks how the main window lays out its keys, skins and backgrounds when no device is connected.
 * Each test calls BuildFor to create key buttons for a device type, layout index and user level.
 * It then switches the panel or the layout and checks visibility, window size and region, button
 * images, or loaded backgrounds. SetUp copies the build's BMP folder into a temporary program
 * folder and creates the system object before the window. TearDown destroys the window before the
 * system object. Both restore the key slot flags, so one test's flag changes do not reach the
 * next.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "core/session/App_Struct.h"
#include "core/session/SystemObject.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/remote/KeySlots.h"
#include "mainwnd/remote/UserLevelTable.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

// A main window without a device: its skins, buttons and layouts.
class MainWindowLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A copy of the build's skins, so a test may change a file.
        std::filesystem::copy(std::string(QUENNET_BIN_DIR) + "/BMP", m_home.File("BMP"),
                              std::filesystem::copy_options::recursive);
        // An assertion failure here ends SetUp before the window is created, so no test body runs
        // against a missing system object.
        ASSERT_TRUE(NewSystemObject());
        app = g_lpApp;
        // Restored before the window is built, so the window starts from the flags every test
        // expects, whatever ran earlier.
        RestoreKeySlotFlags();
        window = std::make_unique<CLumarcDlg>();
    }
    void TearDown() override {
        // The window goes first, while the system object it was built against still exists.
        window.reset();
        DeleteSystemObject();
        RestoreKeySlotFlags();
    }
    // Builds the key buttons of a device type the way the initialisation does.
    void BuildFor(BYTE type, unsigned layout, WORD userLevel) {
        // Leaves exactly one display device, of the requested type, and makes it current, so the
        // window's view of the device matches the slots read below.
        app->C_ControlD.Clear();
        app->C_ControlD.AddDevice(0, 0, type, CControlDeviceList::kDisplayDevice);
        app->C_ControlD.MakeCurrent(CControlDeviceList::kDisplayDevice, 0);
        app->w_LayoutIndex = WORD(layout);
        app->w_UserLevel = userLevel;
        // The level index is derived from the level, so the two fields cannot disagree when a test
        // changes only the level.
        app->b_UserLevelIndex = UserLevelIndexOf(userLevel);
        // Each slot holds six layout rectangles, and the layout index picks one modulo six: layout
        // 7 uses rectangle 1.
        const unsigned c = layout % 6;
        for (int k = 0; k < kKeySlotCount; ++k) {
            const KeySlot slot = GetKeySlot(type, k);
            window->m_btnKey[k].CreateButton(window.get(), slot.rcLayout[c].ToQRect(), slot.wCommandID2,
                                             false);
        }
        // The title buttons are built for the same layout as the keys.
        window->CreateTitleButtons(WORD(layout), TRUE);
    }
    QColor Pixel(const std::string& file) {
        QImage image(QString::fromStdString(m_home.File(file)));
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    // A button that shows no image gives an invalid QColor, so a missing image before and after
    // still compares equal.
    QColor Shown(const CVtxButton& b) {
        QImage image = b.ShownImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    // Declared first, so the temporary folder outlives the window and app members destroyed after
    // it.
    testsupport::TempProgramFolder m_home;
    App_Struct* app = nullptr;
    std::unique_ptr<CLumarcDlg> window;
};

// Type 19 with the panel open is 722x680 and with it folded 722x608. Its region leaves out the
// corner pixel but includes (7,7). With the panel open, a key is visible exactly when its slot
// flags carry bit 0x2, which the test treats as the key being present. Folding hides every key.
TEST_F(MainWindowLayoutTest, UnfoldedType19ShowsExactlyItsKeys) {
    BuildFor(19, 0, 30);
    window->SetPanelOpen(TRUE);
    window->RepositionControls();
    EXPECT_EQ(window->size(), QSize(722, 680));
    EXPECT_FALSE(window->WindowRegion().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->WindowRegion().contains(QPoint(7, 7)));
    for (int k = 0; k < kKeySlotCount; ++k) {
        const KeySlot slot = GetKeySlot(19, k);
        const bool present = slot.wFlags & 0x2;
        EXPECT_EQ(!window->m_btnKey[k].isHidden(), present) << k;
    }
    window->SetPanelOpen(FALSE);
    window->RepositionControls();
    EXPECT_EQ(window->size(), QSize(722, 608));
    for (const auto& key : window->m_btnKey)
        EXPECT_TRUE(key.isHidden());
}

TEST_F(MainWindowLayoutTest, LevelFlagsHideKeysFromLowerLevels) {
    // Type 15: slot 61 only for USERLEVEL 30, slot 44 for supervisors and high users.
    struct Case {
        WORD level;
        bool show61, show44;
    };
    // The same window is rebuilt for each level in turn: 30 sees both keys, 20 only slot 44, and
    // 10 and 0 neither.
    for (const Case& c :
         {Case{30, true, true}, Case{20, false, true}, Case{10, false, false}, Case{0, false, false}}) {
        BuildFor(15, 1, c.level);
        window->SetPanelOpen(TRUE);
        window->RepositionControls();
        EXPECT_EQ(!window->m_btnKey[61].isHidden(), c.show61) << c.level;
        EXPECT_EQ(!window->m_btnKey[44].isHidden(), c.show44) << c.level;
    }
}

// With turbo on and layout index 3, the P-QVGA switch must load the turbo arrow skins. Key 54 is
// checked by the pixel at (5,5) of both faces, key 58 by image size, and the panel button by its
// 32x32 focus face.
TEST_F(MainWindowLayoutTest, PQvgaSwitchWithTurboLoadsThatSkinsTurboArrows) {
    BuildFor(19, 0, 30);
    app->f_Turbo = TRUE;
    app->w_LayoutIndex = 3;
    EXPECT_TRUE(window->SwitchLayoutPQvga());
    const CVtxButton& left = window->m_btnKey[54];
    EXPECT_EQ(left.Image(CVtxButton::Face::Flat).pixelColor(5, 5),
              QImage(QString::fromStdString(m_home.File("BMP/P_QVGA_LEFT_TURBO.bmp"))).pixelColor(5, 5));
    EXPECT_EQ(left.Image(CVtxButton::Face::Focus).pixelColor(5, 5),
              QImage(QString::fromStdString(m_home.File("BMP/P_QVGA_LEFT_TURBO_OVER.bmp"))).pixelColor(5, 5));
    EXPECT_FALSE(window->m_btnKey[58].Image(CVtxButton::Face::Flat).isNull());
    EXPECT_EQ(window->m_btnKey[58].Image(CVtxButton::Face::Flat).size(),
              QImage(QString::fromStdString(m_home.File("BMP/P_QVGA_RIGHT_TURBO.bmp"))).size());
    // The fold and unfold buttons took the P_QVGA files.
    EXPECT_EQ(window->m_btnPanelUp.Image(CVtxButton::Face::Focus).size(), QSize(32, 32));
}

TEST_F(MainWindowLayoutTest, KeysWithoutTheReloadFlagKeepTheirFirstImages) {
    BuildFor(19, 0, 30);
    // The test depends on key 0 lacking reload flag 0x4. If the tables change so that it carries
    // the flag, the assertion stops the test here.
    ASSERT_EQ(GetKeySlot(19, 0).wFlags & 0x4, 0);
    const QColor before = Shown(window->m_btnKey[0]);
    // Overwrites key 0's skin with a magenta 18x18 bitmap. Two layout switches must leave its
    // first image on screen, showing the file was not read again.
    mainwnd_test::WriteBitmap(m_home.Path(), "BMP/ch1.bmp", {18, 18}, Qt::magenta);
    window->SwitchLayoutPQvga();
    window->SwitchLayoutNQvga();
    EXPECT_EQ(Shown(window->m_btnKey[0]), before);
}

TEST_F(MainWindowLayoutTest, SwitchFromTheComposeThreadRunsOnTheInterfaceThread) {
    BuildFor(19, 0, 30);
    app->w_LayoutIndex = 1;
    // The switch is called from a separate std::thread. The new size, 370x366, and the title
    // button left edge, 311, are only checked after ProcessEvents runs on the test thread.
    std::thread compose([&] { EXPECT_TRUE(window->SwitchLayoutNQvga()); });
    compose.join();
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(window->size(), QSize(370, 366));
    EXPECT_EQ(window->m_btnTitle[0].geometry().left(), 311);
}

TEST_F(MainWindowLayoutTest, BackgroundsLoadEachFileOnItsOwn) {
    // With this one background file removed, the load reports failure. Backgrounds 1 and 4 stay
    // null, while the extended background 1, backgrounds 0 and 5 and status bar 2 still load with
    // their own sizes.
    QFile::remove(QString::fromStdString(m_home.File("BMP/N_QVGA_BG.bmp")));
    EXPECT_FALSE(window->LoadBackgroundBitmaps());
    EXPECT_TRUE(window->Background(1).isNull());
    EXPECT_TRUE(window->Background(4).isNull());
    EXPECT_FALSE(window->BackgroundEx(1).isNull());
    EXPECT_EQ(window->Background(0).size(), QSize(722, 608));
    EXPECT_EQ(window->StatusBar(2).size(), QSize(708, 20));
    EXPECT_EQ(window->Background(5).size(), QSize(370, 414));
    // Layout 7 (a server, NTSC, small) uses skin slot 1.
    EXPECT_EQ(SkinSlot(7), 1u);
}

TEST_F(MainWindowLayoutTest, EscapeAndCommand1198LeaveTheWindowOpen) {
    window->show();
    // Neither command 1198 nor the Escape key may close the dialog, which stays visible after
    // both.
    window->OnCommand(1198);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
