/*
 * Drives the remote-control dialogs against a simulated device from KeySimSession, then checks the
 * widgets and the requests the simulator recorded. Colours are seeded in the simulator's state and
 * read back through ReadColours, so the image dialog starts from what the device reports. Modal
 * dialogs are closed from a zero-delay timer, which fires only after exec has entered its event
 * loop. The zoom strip needs its bitmaps written under the session's home before Create, and
 * failures are checked through the session's message list.
 */
#include "mainwnd/KeySimSession.h"
#include "support/widgets/WidgetTestApp.h"

#include "core/session/App_Struct.h"
#include "core/session/WindowMessages.h"
#include "mainwnd/remote/CCameraZoomToolbarDialog.h"
#include "mainwnd/remote/CImageAdjustDialog.h"
#include "mainwnd/remote/CSelectPtzDialog.h"
#include "mainwnd/remote/DeviceCommand.h"
#include "platform/Paths.h"
#include "sim/DeviceState.h"
#include "widgets/CVtxButton.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using keytest::KeySimSession;
using keytest::Param;
using keytest::ParamNames;

namespace {

// BRI, CON and HUE as "/GetColor.cgi" reports them.
void ReadColours(int& bri, int& con, int& hue) {
    // Command 20 goes with the cookie and a 1024-byte reply buffer. Each key is found as "KEY="
    // and read with atoi, giving -1 when the key is absent. ASSERT_TRUE in a void helper returns
    // only from the helper, so a failed send leaves the three outputs as they were.
    QueryParams q;
    AddCookieParam(q);
    std::string reply;
    ASSERT_TRUE(SendDeviceCommand(20, q, nullptr, 0, 15, &reply, 1024));
    auto value = [&](const std::string& key) {
        size_t p = reply.find(key + "=");
        return p == std::string::npos ? -1 : std::atoi(reply.c_str() + p + key.size() + 1);
    };
    bri = value("BRI");
    con = value("CON");
    hue = value("HUE");
}

} // namespace

TEST(ImageAdjustDialog, ShiftedValuesApplyAndDefault) {
    KeySimSession s("K32R");
    s.Sim().State().SetColour({128, 0, 200}); // CON, BRI, HUE
    CImageAdjustDialog dlg(nullptr, ColourModelOf("K32R", false));
    // The outputs are brightness, contrast, hue in that order, so the dialog starts with
    // brightness 0, contrast 128 and hue 200.
    ReadColours(dlg.m_iBrightness, dlg.m_iContrast, dlg.m_iHue);
    EXPECT_EQ(dlg.OnInitDialog(), FALSE); // no skin files here: the pieces stay empty
    // For this colour model brightness and hue are shown shifted: brightness 0 appears as 128 on
    // slider 0 and hue 200 as 72 on slider 2, while contrast 128 shows unchanged on slider 1.
    EXPECT_EQ(dlg.Slider(0)->value(), 128);
    EXPECT_EQ(dlg.Slider(1)->value(), 128);
    EXPECT_EQ(dlg.Slider(2)->value(), 72);
    EXPECT_EQ(dlg.Edit(2)->text(), "72");
    EXPECT_FALSE(dlg.Slider(3)->isVisibleTo(&dlg));

    dlg.OnOK(); // Apply without changes sends the same values back
    auto req = s.Requests("/SetColor.cgi");
    ASSERT_EQ(req.size(), 1u);
    // Parameters come in a fixed order and carry the stored, unshifted values, so BRI goes back as
    // 0 rather than the 128 on the slider.
    EXPECT_EQ(ParamNames(req[0]), (std::vector<std::string>{"Cookie", "CON", "BRI", "HUE"}));
    EXPECT_EQ(Param(req[0], "CON"), "128");
    EXPECT_EQ(Param(req[0], "BRI"), "0");
    EXPECT_EQ(Param(req[0], "HUE"), "200");

    dlg.OnDefault();
    EXPECT_EQ(dlg.Slider(0)->value(), 175);
    EXPECT_EQ(s.Requests("/SetColor.cgi").size(), 1u); // Default sends nothing
    // Default put slider 0 at 175, and Apply sends it unshifted, so the simulator stores
    // brightness 47, that is 175 minus 128.
    dlg.ApplyButton().click();
    const sim::Colour c = s.Sim().State().GetColour();
    EXPECT_EQ(c.contrast, 150);
    EXPECT_EQ(c.brightness, 47);
    EXPECT_EQ(c.hue, 2);
}

TEST(ImageAdjustDialog, SlidersAndEditsFollowEachOtherWithoutLoops) {
    KeySimSession s("K87R", 1);
    CImageAdjustDialog dlg(nullptr, ColourModelOf("K87R", true));
    dlg.m_iBrightness = 10;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Slider(0)->value(), 10);
    QLineEdit* edit = dlg.Edit(0);
    edit->setFocus();
    edit->selectAll();
    // Typing 300 is clamped to 255 and moves the slider too. Below, the letter in "a7" is dropped,
    // leaving 7.
    QTest::keyClicks(edit, "300");
    EXPECT_EQ(edit->text(), "255");
    EXPECT_EQ(dlg.Slider(0)->value(), 255);
    edit->selectAll();
    QTest::keyClicks(edit, "a7");
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(dlg.Slider(0)->value(), 7);
    dlg.Slider(1)->setValue(200);
    EXPECT_EQ(dlg.Edit(1)->text(), "200");
    // A page step moves the slider by 10, and the edit follows.
    dlg.Slider(1)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dlg.Edit(1)->text(), "210");
    // The OK button closes without sending.
    dlg.OkButton().click();
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_TRUE(s.Requests("/SetColor.cgi").empty());
    // A failed Apply shows its message and keeps the values.
    s.Sim().SetFaults({{"/SetColor.cgi", sim::FaultKind::Status, 500}});
    dlg.OnOK();
    EXPECT_EQ(s.messages.back(), "Send command timeout");
    EXPECT_EQ(dlg.Slider(0)->value(), 7);
}

TEST(SelectPtzDialog, NumberButtonsAndResults) {
    mainwnd_test::ProcessEvents();
    {
        CSelectPtzDialog dlg(nullptr, false, 2); // the third PTZ device is current
        // The last constructor argument is a zero-based index shown one-based: index 2 appears as
        // 3.
        EXPECT_EQ(dlg.NumberEdit()->text(), "3");
        EXPECT_FALSE(dlg.EscButton()->isHidden());
        EXPECT_EQ(dlg.EscButton()->toolTip(), "Back to control center ");
        // The click is queued with zero delay so it runs inside exec; Esc makes exec return 20.
        QTimer::singleShot(0, &dlg, [&] { dlg.EscButton()->click(); });
        EXPECT_EQ(dlg.exec(), 20);
    }
    {
        CSelectPtzDialog dlg(nullptr, true, 0); // a display device is current
        EXPECT_EQ(dlg.NumberEdit()->text(), "1");
        EXPECT_TRUE(dlg.EscButton()->isHidden());
        // With a display device current, Esc is hidden and Cancel takes its place.
        EXPECT_EQ(dlg.CancelButton()->geometry().topLeft(), dlg.EscButton()->geometry().topLeft());
        QTimer::singleShot(0, &dlg, [&] {
            dlg.NumberEdit()->setText("10");
            dlg.OkButton()->click();
        });
        // OK returns 1 and keeps the typed number in m_iPtzNumber, while Cancel below returns 2.
        EXPECT_EQ(dlg.exec(), 1);
        EXPECT_EQ(dlg.m_iPtzNumber, 10);
    }
    {
        CSelectPtzDialog dlg(nullptr, true, 0);
        QTimer::singleShot(0, &dlg, [&] { dlg.CancelButton()->click(); });
        EXPECT_EQ(dlg.exec(), 2);
    }
}

TEST(CameraZoomToolbar, FollowsTheReportedStateAndSendsRequests) {
    KeySimSession s("K40T");
    // Create loads its background and buttons from the session's home. The 45 by 300 background
    // sets the strip's size, and each of the six frame buttons needs an UP and a DOWN picture.
    mainwnd_test::WriteBitmap(s.Home().Path(), "BMP/CMOS/ToolBarBG.bmp", QSize(45, 300), Qt::gray);
    for (const char* n : {"FullFrame", "QFrame_LT", "QFrame_RT", "QFrame_LB", "QFrame_RB", "QFrame_CN"}) {
        mainwnd_test::WriteBitmap(s.Home().Path(), std::string("BMP/CMOS/") + n + "_UP.bmp", QSize(30, 30),
                                  Qt::blue);
        mainwnd_test::WriteBitmap(s.Home().Path(), std::string("BMP/CMOS/") + n + "_DOWN.bmp", QSize(30, 30),
                                  Qt::red);
    }
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    CCameraZoomToolbarDialog bar;
    ASSERT_EQ(bar.Create(&owner, QPoint(400, 0)), TRUE);
    bar.show();
    EXPECT_EQ(bar.size(), QSize(45, 300));
    EXPECT_EQ(bar.m_btnCmos[0].ImageIndex(), 1); // full frame shown DOWN

    // In state 0xC3 the low four bits give zoom mode 3 and the upper bits set both rotate flags.
    // Once the queued message is processed, only button 3 is shown DOWN.
    platform::PostMessage(bar.Handle(), WM_POSTCAMERASTATE, 0xC3);
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(bar.m_byZoomMode, 3);
    EXPECT_EQ(bar.m_fHorizontalRotate, 1);
    EXPECT_EQ(bar.m_fVerticalRotate, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.m_btnCmos[i].ImageIndex(), i == 3 ? 1 : 0) << i;

    // Each rotate request flips one axis and names it first: button 6 sends HR then VR,
    // OnRotateVertical VR then HR, both starting from the reported 1.
    bar.m_btnCmos[6].click(); // horizontal rotate: HR 0, VR 1
    auto rot = s.Requests("/OV9653Rotate.cgi");
    ASSERT_EQ(rot.size(), 1u);
    EXPECT_EQ(ParamNames(rot[0]), (std::vector<std::string>{"Cookie", "HR", "VR"}));
    EXPECT_EQ(Param(rot[0], "HR"), "0");
    EXPECT_EQ(Param(rot[0], "VR"), "1");
    bar.OnRotateVertical();
    rot = s.Requests("/OV9653Rotate.cgi");
    ASSERT_EQ(rot.size(), 2u);
    EXPECT_EQ(ParamNames(rot[1]), (std::vector<std::string>{"Cookie", "VR", "HR"}));
    EXPECT_EQ(Param(rot[1], "VR"), "0");

    // Pressing the centre frame: the request carries MODE 5, the buttons keep the reported state.
    bar.m_btnCmos[5].click();
    auto zoom = s.Requests("/OV9653Zoom.cgi");
    ASSERT_EQ(zoom.size(), 1u);
    EXPECT_EQ(Param(zoom[0], "MODE"), "5");
    EXPECT_EQ(bar.m_btnCmos[5].ImageIndex(), 0);
    EXPECT_EQ(bar.m_btnCmos[3].ImageIndex(), 1);
    EXPECT_EQ(s.Sim().State().CameraState() & 0x0F, 5);

    // Zoom values 6..15 show every zoom button UP.
    bar.OnDeviceState(0x07);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.m_btnCmos[i].ImageIndex(), 0);

    // The strip follows its owner.
    const QPoint before = bar.pos();
    owner.move(owner.pos() + QPoint(30, 20));
    mainwnd_test::ProcessEvents();
    EXPECT_EQ(bar.pos(), before + QPoint(30, 20));

    // Keys do not close it; a failed request shows its message.
    QTest::keyClick(&bar, Qt::Key_Escape);
    EXPECT_TRUE(bar.isVisible());
    s.Sim().SetFaults({{"/OV9653Zoom.cgi", sim::FaultKind::Status, 500}});
    bar.SendZoomMode(1);
    EXPECT_EQ(s.messages.back(), "Send command timeout");
}

TEST(CameraZoomToolbar, WithoutBackgroundTheStripHasNoButtons) {
    KeySimSession s("K40T");
    CCameraZoomToolbarDialog bar;
    // Without the background bitmap Create returns FALSE and makes no buttons.
    EXPECT_EQ(bar.Create(nullptr), FALSE);
    EXPECT_FALSE(bar.m_btnCmos[0].IsCreated());
    bar.OnDeviceState(0x02); // still follows the state
    EXPECT_EQ(bar.m_byZoomMode, 2);
}

// The dialogs of the remote control show every button picture the build
// draws; a picture that does not load fails here instead of leaving a blank.
TEST(RemoteDialogs, EveryButtonImageLoads) {
    KeySimSession s("K40T", 1);
    // Links the build's BMP directory to where the program looks for pictures, so OnInitDialog
    // succeeds here, unlike the skinless run above.
    QFile::link(QString(QUENNET_BIN_DIR) + "/BMP", QString::fromStdString(platform::ProgramFile("BMP")));
    CImageAdjustDialog adjust(nullptr, ColourModelOf("K87R", true));
    EXPECT_TRUE(adjust.OnInitDialog());
    for (CVtxButton* b : adjust.findChildren<CVtxButton*>())
        EXPECT_FALSE(b->ShownImage().isNull()) << b->ControlId();
}
