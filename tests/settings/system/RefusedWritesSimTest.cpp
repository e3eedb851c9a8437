// Writes the device does not take: the General page's title and channel
// names, the Timer Record table and the "Sync Time" store, each refused by a
// simulated device (an error status, or no answer before the device drops the
// connection). The operator is told which pages the device refused or did not
// confirm, and the client keeps what the device holds: the title the main
// window draws and the section records stay as the device has them. A section
// the device did take is kept.
#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>

#include <cstring>
#include <string>
#include <vector>

#include "PagesSimFixture.h"
#include "sim/FaultPlan.h"
#include "sim/SectionTable.h"

using namespace pagestest;

namespace {

std::vector<uint8_t> BytesOf(const void* record, size_t size) {
    const auto* p = static_cast<const uint8_t*>(record);
    return {p, p + size};
}

} // namespace

class RefusedWritesTest : public PagesSimTest {};

// The General writer sends SYSTEM (the title), then a second section: the
// Timer Record table's DVRREC on a DVR, the channel names' RS485 on the
// two-channel server.
TEST_F(RefusedWritesTest, ARefusedTitleOrTimerTableIsReportedAndNotTakenForStored) {
    struct Case {
        const char* what;
        const char* model;
        const char* fault;
        int stallSeconds;
        const char* text;
        bool titleTaken;
        bool secondTaken;
    } cases[] = {
        {"every write refused", "K87R", "/SetSysCfg.cgi:status=500", 0,
         "The device refused changes on these pages: General, Timer Record.", false, false},
        {"no answer, then the device drops the connection", "K87R", "/SetSysCfg.cgi:stall", 1,
         "The device did not confirm changes on these pages: General, Timer Record. It may or may not have "
         "stored them.",
         false, false},
        {"the title refused, the timer table taken", "K87R", "/SetSysCfg.cgi:status=500@1", 0,
         "The device refused changes on the General page.", false, true},
        {"the title taken, the channel names refused", "K32R", "/SetSysCfg.cgi:status=503@2", 0,
         "The device refused changes on the General page.", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        stallSeconds = c.stallSeconds;
        Open(c.model);
        ASSERT_FALSE(HasFatalFailure());
        const bool dvr = std::string(c.model) == "K87R";
        const int second = dvr ? sim::kSecDVRREC : sim::kSecRS485;
        // What the main window draws since the connect.
        const std::string oldTitle = dialog->LoadedValues().strTitle;
        g_lpApp->str_DeviceTitle = oldTitle;

        ASSERT_TRUE(Show(&dialog->m_GeneralPage));
        Type(Ctl<QLineEdit>(&dialog->m_GeneralPage, 1474), "GATE-2");
        if (dvr) {
            ASSERT_TRUE(Show(&dialog->m_TimerRecordPage));
            dialog->m_TimerRecordPage.m_cboDay[6]->setCurrentIndex(10); // DAILY
        } else {
            Type(Ctl<QLineEdit>(&dialog->m_GeneralPage, 1476), "YRD");
        }
        const std::vector<uint8_t> systemBefore = Stored(sim::kSecSYSTEM);
        const std::vector<uint8_t> secondBefore = Stored(second);
        device->SetFaults({*sim::ParseFaultSpec(c.fault)});
        dialog->OnClickApply();
        device->SetFaults({});

        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.text});
        // As after any failed writer: the message, then the window closes.
        EXPECT_FALSE(dialog->IsWindowAlive());
        // The device holds the new values only where it took them ...
        EXPECT_EQ(TextAt(Stored(sim::kSecSYSTEM), 0x14, 16),
                  c.titleTaken ? "GATE-2" : TextAt(systemBefore, 0x14, 16));
        EXPECT_EQ(Stored(second) != secondBefore, c.secondTaken);
        // ... and the client's copies say what the device holds.
        EXPECT_EQ(g_lpApp->str_DeviceTitle.Get(), c.titleTaken ? "GATE-2" : oldTitle);
        EXPECT_EQ(BytesOf(g_lpApp->m_SysCfgSYSTEM.bytes, sizeof g_lpApp->m_SysCfgSYSTEM.bytes),
                  Stored(sim::kSecSYSTEM));
        if (dvr)
            EXPECT_EQ(BytesOf(g_lpApp->m_SysCfgDVRREC.bytes, sizeof g_lpApp->m_SysCfgDVRREC.bytes),
                      Stored(second));
        else
            EXPECT_EQ(BytesOf(g_lpApp->m_SysCfgRS485.bytes, sizeof g_lpApp->m_SysCfgRS485.bytes),
                      Stored(second));
        dialog.reset();
        device->Stop();
    }
}

// "Sync Time" stores the SNTP values once the device set its clock; a store
// the device refuses is reported, the window stays open, and APPLY sends the
// values again.
TEST_F(RefusedWritesTest, ARefusedSyncTimeStoreIsReportedAndSentAgainByApply) {
    Open("K32R");
    ASSERT_TRUE(Show(&dialog->m_SNTPPage));
    CSNTPPage& page = dialog->m_SNTPPage;
    Ctl<QRadioButton>(&page, 1449)->click();
    Ctl<QComboBox>(&page, 1195)->setCurrentIndex(18);
    const std::vector<uint8_t> before = Stored(sim::kSecSNTP);
    ASSERT_NE(before[0x05], 18);
    device->SetFaults({*sim::ParseFaultSpec("/SetSysCfg.cgi:status=500")});
    Ctl<QPushButton>(&page, 1068)->click();
    // The window stores the values once the button's handler has returned.
    for (int i = 0; i < 500 && Sent("/SetSysCfg.cgi", "SNTP") == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    ASSERT_EQ(Sent("/SetSysCfg.cgi", "SNTP"), 1);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The device refused changes on the Server Time Config page."});
    EXPECT_TRUE(dialog->IsWindowAlive());
    EXPECT_EQ(Stored(sim::kSecSNTP), before);
    EXPECT_EQ(BytesOf(g_lpApp->m_SysCfgSNTP.bytes, sizeof g_lpApp->m_SysCfgSNTP.bytes), before);

    device->SetFaults({});
    boxes.Clear();
    dialog->OnClickApply();
    EXPECT_TRUE(boxes.Texts().empty());
    const std::vector<uint8_t> after = Stored(sim::kSecSNTP);
    EXPECT_EQ(after[0x05], 18);
    EXPECT_EQ(static_cast<int8_t>(after[0x02]), -3);
    EXPECT_EQ(static_cast<int8_t>(after[0x03]), -30);
}
