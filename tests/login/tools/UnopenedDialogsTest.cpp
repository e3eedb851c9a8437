// The five login-side windows that no window opens.
#include "login/LoginTestSupport.h"

#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SyncHandles.h"
#include "login/tools/unopened/UnopenedDialogs.h"
#include "platform/WindowMessage.h"
#include "sim/DeviceSimulator.h"
#include "widgets/CVtxButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using logintest::LoginEnvironment;

TEST(UnopenedDialogs, ConnectingEndsOnTheEventOrEndsTheProgram) {
    LoginEnvironment env(false);
    {
        CConnectingDialog popup;
        int ended = 0;
        // Ending the program is replaced by a counter, so each time it would happen is counted
        // instead.
        popup.m_endProgram = [&] { ++ended; };
        // The event is set 350 ms later from inside DoModal's loop; the popup must then close with
        // 0 and without ending the program.
        QTimer::singleShot(350, [] { SetEvent(g_lpApp->h_ConnectingEvent); });
        EXPECT_EQ(popup.DoModal(), 0);
        EXPECT_TRUE(popup.m_fDone);
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(popup.TextLine()->text().startsWith("Connecting."));
    }
    // Both cancel and the timeout must end the program exactly once; only the timeout shows a
    // message.
    for (bool timeout : {false, true}) {
        env.ClearMessages();
        CConnectingDialog popup;
        int ended = 0;
        popup.m_endProgram = [&] { ++ended; };
        // A zero-delay shot fires only once DoModal's loop is running, so the popup is already
        // open.
        QTimer::singleShot(0, [&] { timeout ? popup.OnTimeoutTimer() : popup.OnCancel(); });
        popup.DoModal();
        EXPECT_FALSE(popup.isVisible());
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(env.Messages(),
                  timeout ? std::vector<std::string>{"Cann't detect server!!"} : std::vector<std::string>{});
    }
}

TEST(UnopenedDialogs, TheBuzzerPanelStopsARunningBuzzerFirst) {
    LoginEnvironment env(false);
    auto device = logintest::StartSimulator("K87R");
    ASSERT_TRUE(device);
    SetServerTarget("127.0.0.1", device->Port());
    CBuzzerPanel panel;
    panel.show();
    // Asking for a long buzzer and then a short one moves the state from 1 to 2, and the log must
    // show a stop request between the two.
    panel.OnLongBuzzer();
    EXPECT_EQ(panel.m_bBuzzerState, 1);
    panel.OnShortBuzzer();
    EXPECT_EQ(panel.m_bBuzzerState, 2);
    // Collects, in log order, the buzzer word that each SetBuzzer request carried.
    std::vector<std::string> times;
    for (const std::string& line : device->LogLines())
        if (line.find("/SetBuzzer.cgi") != std::string::npos)
            for (const char* t : {"long", "stop", "short"})
                if (line.find(std::string("\"") + t + "\"") != std::string::npos)
                    times.push_back(t);
    EXPECT_EQ(times, (std::vector<std::string>{"long", "stop", "short"}));
    // Messages 0x1103 and 0x1104 show and hide the hidden check box.
    const auto handle = platform::RegisterWindow(&panel);
    platform::PostMessage(handle, 0x1103);
    QTest::qWait(20);
    EXPECT_TRUE(panel.CheckBox()->isVisible());
    platform::PostMessage(handle, 0x1104);
    QTest::qWait(20);
    EXPECT_FALSE(panel.CheckBox()->isVisible());
    platform::UnregisterWindow(handle);
}

TEST(UnopenedDialogs, StreamSettingsBoundsAndTheInfoBox) {
    LoginEnvironment env;
    CMpeg4StreamDialog stream;
    // The first two cases sit on the accepted bounds, and each later case moves one field just
    // past a bound, for example a bit rate of 49 against 50.
    struct Case {
        int bitRate, gop, width, height;
        bool ok;
    } cases[] = {{50, 1, 1, 1, true},  {2000, 65535, 720, 576, true}, {49, 1, 1, 1, false},
                 {50, 0, 1, 1, false}, {50, 1, 721, 1, false},        {50, 1, 1, 577, false}};
    for (const Case& c : cases) {
        const int values[] = {c.bitRate, c.gop, c.width, c.height};
        // Paired with values by position: the first id takes the bit rate, the last takes the
        // height.
        const int ids[] = {1041, 1266, 1267, 1268};
        for (int i = 0; i < 4; ++i)
            stream.Field(ids[i])->setText(QString::number(values[i]));
        EXPECT_EQ(stream.UpdateData(true), c.ok)
            << c.bitRate << " " << c.gop << " " << c.width << " " << c.height;
    }
    // Failed cases leave the members untouched, so the height stays at 576 from the last case that
    // passed.
    EXPECT_EQ(stream.m_iImageHeight, 576); // the last good values stay

    CApplicationInfoDialog info;
    ASSERT_TRUE(info.OnInitDialog());
    EXPECT_EQ(info.size(), QSize(304, 238));
    ASSERT_NE(info.OkButton(), nullptr);
    EXPECT_EQ(info.OkButton()->geometry(), QRect(250, 200, 49, 25));
    info.show();
    info.OkButton()->click();
    EXPECT_EQ(info.result(), QDialog::Accepted);
}

TEST(UnopenedDialogs, TheInfoBoxStopsWithoutItsPictures) {
    LoginEnvironment env(false);
    CApplicationInfoDialog info;
    // Without the built skins, OnInitDialog fails and no OK button is created.
    EXPECT_FALSE(info.OnInitDialog());
    EXPECT_EQ(info.OkButton(), nullptr);
}
