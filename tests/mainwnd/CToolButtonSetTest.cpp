/*
 * Tests the tool button set. For each model it picks rows of g_ToolButtonTable as buttons, places
 * them right to left from a layout rectangle, enables them and sets their images by user level,
 * and maps state masks from any thread to button groups. SetUp writes every bitmap the table names
 * into the temporary folder, each in its own colour, so a test can tell which file a button shows
 * from a single pixel.
 */
#include <gtest/gtest.h>

#include <thread>

#include "mainwnd/CToolButtonSet.h"
#include "mainwnd/ShellTestHost.h"
#include "mainwnd/ToolButtonTable.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

using mainwnd_test::ShellTestHost;

namespace {

class ToolButtonSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every tool image, each of its own colour index, so a test sees which loaded.
        int n = 0;
        // Each row names up to six images and six "not" images, and null entries are skipped. Hues
        // step by 7 degrees; since 7 and 360 share no factor, the first 360 files all get
        // different hues.
        for (const auto& row : g_ToolButtonTable)
            for (int i = 0; i < 6; ++i)
                for (const char* name : {row.lpszBitmap[i], row.lpszBitmapNot[i]})
                    if (name) {
                        std::string file = name;
                        // Replaces the first four characters with "BMP/", so "BMP\\qvga_n.bmp" is
                        // written as BMP/qvga_n.bmp.
                        file.replace(0, 4, "BMP/");
                        mainwnd_test::WriteBitmap(m_home.Path(), file, {26, 26},
                                                  QColor::fromHsv((n++ * 7) % 360, 200, 200));
                    }
        m_set.Attach(&m_host);
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < m_set.GetCount(); ++i)
            ids.push_back(m_host.tool[i].ControlId());
        return ids;
    }
    bool ShowsImage(int button, const char* file) {
        std::string path = file;
        path.replace(0, 4, "BMP/");
        QImage expected(QString::fromStdString(m_home.File(path)));
        // Compares the pixel at (3, 3) of the shown image with the same pixel of the file, each
        // file having been written in its own colour.
        return m_host.tool[button].ShownImage().pixelColor(3, 3) == expected.pixelColor(3, 3);
    }

    testsupport::TempProgramFolder m_home;
    ShellTestHost m_host;
    CToolButtonSet m_set;
};

TEST_F(ToolButtonSetTest, ModelsChooseTheirRows) {
    struct Case {
        const char* model;
        bool multi;
        std::vector<int> ids;
        int mask;
    };
    // Among these cases only K87R without multichannel drops id 999, and it alone gets mask 1.
    const Case cases[] = {
        {"K87R", true, {1002, 1007, 1008, 999, 1004, 1005, 1006}, 2},
        {"K87R", false, {1002, 1007, 1008, 1004, 1005, 1006}, 1},
        {"K32R", false, {1002, 1007, 1008, 999, 1004, 1005, 1006}, 2},
        {"K40T", false, {1002, 1007, 1008, 999, 1004, 1005, 1006}, 2},
        {"K75S", false, {1002, 1007, 1008, 999, 1004, 1005, 1006}, 4},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh host and button set, so buttons from the previous model cannot
        // leak into its ids.
        ShellTestHost host;
        host.multiChannel = c.multi;
        CToolButtonSet set;
        set.Attach(&host);
        ASSERT_EQ(set.CreateButtons(c.model), 1) << c.model;
        std::vector<int> ids;
        for (int i = 0; i < set.GetCount(); ++i)
            ids.push_back(host.tool[i].ControlId());
        EXPECT_EQ(ids, c.ids) << c.model;
        EXPECT_EQ(set.GetModelMask(), c.mask) << c.model;
    }
    // An unknown model returns 0 and builds nothing.
    EXPECT_EQ(m_set.CreateButtons("ABCD"), 0);
    EXPECT_EQ(m_set.GetCount(), 0);
}

TEST_F(ToolButtonSetTest, ButtonsStandRightToLeftEndingAtTheFirstRowsRectangle) {
    m_host.layout = 7; // a narrow layout, class 1
    m_set.CreateButtons("K32R");
    m_set.RepositionButtons();
    EXPECT_EQ(m_host.tool[6].geometry(), QRect(336, 35, 26, 26));
    // On layout 7, seven buttons 26 pixels wide end at x 362: tool[6] starts at 336 and tool[0] at
    // 336 − 6 × 26 = 180.
    EXPECT_EQ(m_host.tool[0].geometry(), QRect(336 - 6 * 26, 35, 26, 26));
    m_host.layout = 0;
    m_set.RepositionButtons();
    // Layout 0 moves the row so that it ends at x 714, at y 34.
    EXPECT_EQ(m_host.tool[6].geometry(), QRect(688, 34, 26, 26));
    EXPECT_EQ(m_host.tool[5].geometry(), QRect(662, 34, 26, 26));
}

TEST_F(ToolButtonSetTest, GuestOnTheServerOnlyConnects) {
    // At level 2 only tool[0] stays enabled. The disabled buttons show their "_n" images, whether
    // chosen by image index or by state image.
    m_host.level = 2;
    m_set.CreateButtons("K32R");
    m_set.LoadButtonImages();
    EXPECT_TRUE(m_host.tool[0].isEnabled());
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(m_host.tool[i].isEnabled()) << i;
    m_host.tool[1].SetImageIndex(0);
    EXPECT_TRUE(ShowsImage(1, "BMP\\qvga_n.bmp"));
    m_host.tool[4].SetStateImage(1);
    EXPECT_TRUE(ShowsImage(4, "BMP\\snapshoot_n.bmp"));
}

TEST_F(ToolButtonSetTest, NormalUserMaySnapshotAndRecord) {
    m_host.level = 3;
    m_set.CreateButtons("K32R");
    m_set.LoadButtonImages();
    // Level 3 enables tools 0, 4 and 5.
    const bool expected[7] = {true, false, false, false, true, true, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_host.tool[i].isEnabled(), expected[i]) << i;
    EXPECT_EQ(m_host.tool[2].ImageCount(), 3); // disabled quality: its three "_n" pairs
    m_host.tool[2].SetImageIndex(1);
    EXPECT_TRUE(ShowsImage(2, "BMP\\mid_n.bmp"));
}

TEST_F(ToolButtonSetTest, SupervisorQualityButtonCyclesThreeSettings) {
    m_set.CreateButtons("K87R");
    m_set.LoadButtonImages();
    CVtxButton& quality = m_host.tool[2];
    EXPECT_EQ(quality.ImageCount(), 3);
    EXPECT_EQ(quality.Style(), CVtxButton::VTX_CYCLE);
    quality.SetImageIndex(0);
    // At index 0, hovering shows the image of the next setting, and a click moves the button to
    // it.
    quality.OnMouseMove(QPoint(2, 2));
    EXPECT_TRUE(ShowsImage(2, "BMP\\mid_over.bmp")); // hover shows the next setting
    quality.OnLButtonDown();
    EXPECT_EQ(quality.ImageIndex(), 1);
}

TEST_F(ToolButtonSetTest, SetButtonStateFromAWorkerFindsTheGroup) {
    m_set.CreateButtons("K87R");
    m_set.LoadButtonImages();
    std::thread kernel([&] {
        // From a worker thread, mask 0x01 reaches tool[0] and mask 0x20 reaches tool[5]. Image 1
        // then shows link_off and Recording_Button respectively.
        m_set.SetButtonState(0x01, 1);
        m_set.SetButtonState(0x20, 1);
    });
    kernel.join();
    EXPECT_EQ(m_host.tool[0].ImageIndex(), 1);
    EXPECT_TRUE(ShowsImage(0, "BMP\\link_off.bmp"));
    EXPECT_EQ(m_host.tool[5].ImageIndex(), 1);
    EXPECT_TRUE(ShowsImage(5, "BMP\\Recording_Button.bmp"));
}

} // namespace
