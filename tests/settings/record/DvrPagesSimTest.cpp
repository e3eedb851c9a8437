// The alarm and DVR pages against a simulated device through the settings
// window that SYSTEM CONFIG opens: what the pages show comes from the device,
// what APPLY sends is read back from the device, and a refused write is
// reported.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/config/SysCfg.h"
#include "core/config/SysCfgSections.h"
#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/session/App_Struct.h"
#include "core/session/LoginReply.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemDialogLink.h"
#include "core/session/SystemObject.h"
#include "mainwnd/CLumarcDlg.h"
#include "settings/MySystemDialog.h"
#include "settings/alarm/AlarmPropertyPage.h"
#include "settings/alarm/CDetectionEditDialog.h"
#include "settings/alarm/DetectionPage.h"
#include "settings/record/DVRDatePage.h"
#include "settings/record/DVRRecordPage.h"
#include "settings/record/KeyValueReply.h"
#include "settings/record/TimerRecordPage.h"
#include "sim/DeviceSimulator.h"
#include "sim/FaultPlan.h"
#include "support/MessageBoxRecorder.h"
#include "support/SimulatedDevice.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

class DvrPagesSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(NewSystemObject());
        app = g_lpApp;
        app->fl_ScaleFactor = 1.0f;
        // The system dialog is installed before any test calls Start, so OnSystemConfig can open
        // it; TearDown undoes this with an empty SetSystemDialogFunctions.
        InstallSystemDialog();
    }
    void TearDown() override {
        // The window goes first, before the device stops and before the system object it was built
        // against is deleted.
        window.reset();
        if (device)
            device->Stop();
        DeleteSystemObject();
        ClearSessionID();
        SetSystemDialogFunctions({});
    }
    // Starts a simulator of the given model, and firmware if given, then logs in as admin so later
    // CGI calls carry a session.
    void Start(const std::string& model, const std::string& firmware = "") {
        testsupport::StartSimulatedDevice(device, model, firmware);
        // A failed ASSERT inside StartSimulatedDevice returns only from that helper, so the fatal
        // failure is checked here before a login is tried against no device.
        if (HasFatalFailure())
            return;
        CCGIRequest login(CGI_LOGIN);
        login.AddParameter("Username", "admin");
        login.AddParameter("Password", "1234");
        BYTE reply[1024] = {};
        // The buffer is zeroed and one byte is held back, so the reply text always ends in a zero
        // byte.
        DWORD length = sizeof(reply) - 1;
        ASSERT_TRUE(QuiloSendCommand(CGI_LOGIN, login.GetBuffer(), login.GetLength(), nullptr, 0, nullptr, 0,
                                     reply, &length, 15, 15, FALSE));
        // The parsed reply is stored globally; DeviceValue later sends its session ID as the
        // Cookie.
        StoreLoginReply(ParseLoginReply(ReplyText(reply, length)));
        app->f_VideoRunning = TRUE;
        // The main window is built only after login and with video marked running, so it starts
        // against a logged-in session.
        window = std::make_unique<CLumarcDlg>();
    }
    // SYSTEM CONFIG, then shows the page.
    template <class Page> Page* Show(const char* title) {
        // The settings dialog is opened once per test through SYSTEM CONFIG and reused by later
        // calls, so page edits made before one APPLY all stay in the same dialog.
        if (!dialog) {
            window->OnSystemConfig();
            dialog = app->lp_SystemDialog.load();
            if (!dialog)
                return nullptr;
            // The pause is zeroed before any page is used.
            dialog->m_dwAddressChangePauseMs = 0;
        }
        // Pages are found by title. A missing title or a page of another type gives nullptr
        // through dynamic_cast, and the callers' ASSERT_NE catches both cases.
        for (int i = 0; i < dialog->GetPageCount(); ++i)
            if (dialog->GetPage(i)->Title() == title) {
                dialog->SetActivePage(i);
                return dynamic_cast<Page*>(dialog->GetPage(i));
            }
        return nullptr;
    }
    // The device's own value of a key=value command.
    long DeviceValue(BYTE command, const char* key) {
        CCGIRequest r(command);
        r.AddParameter("Cookie", GetSessionID());
        BYTE reply[1024] = {};
        DWORD length = sizeof(reply) - 1;
        EXPECT_TRUE(QuiloSendCommand(command, r.GetBuffer(), r.GetLength(), nullptr, 0, nullptr, 0, reply,
                                     &length, 15, 15, FALSE));
        // v starts at -1, so a key that ReadItemNumber does not fill reads back as -1. The
        // accepted range is -1000 to 100000.
        long v = -1;
        ReadItemNumber(ReplyText(reply, length), key, -1000, 100000, &v);
        return v;
    }
    template <class Section> Section DeviceSection(BYTE option) {
        // Reads the raw section bytes from the simulator's state and copies them over a packed
        // struct.
        std::vector<uint8_t> bytes = device->State().Section(option);
        Section s{};
        EXPECT_EQ(bytes.size(), sizeof s);
        // A size mismatch fails the test, and the copy stops at the smaller size, so a short
        // section leaves the zeroed tail of s and a long one cannot overrun it.
        std::memcpy(&s, bytes.data(), std::min(bytes.size(), sizeof s));
        return s;
    }

    // Both are members, so they live for the whole test; boxes collects the text of every message
    // box shown.
    testsupport::TempProgramFolder home;
    testsupport::MessageBoxRecorder boxes;
    App_Struct* app = nullptr;
    std::unique_ptr<sim::DeviceSimulator> device;
    std::unique_ptr<CLumarcDlg> window;
    // Null until the first Show opens the dialog.
    MySystemDialog* dialog = nullptr;
};

} // namespace

TEST_F(DvrPagesSimTest, AlarmAndDetectionChangesAreReadBackFromTheDevice) {
    // K87R gives 16 channels, as the detection list checks below.
    Start("K87R");
    auto* alarm = Show<AlarmPropertyPage>("Alarm");
    ASSERT_NE(alarm, nullptr);
    // The duration list shows the device's current value when the page opens.
    EXPECT_EQ(alarm->m_cboDuration->currentText(), "5      SEC");
    QTest::mouseClick(alarm->m_radEnable, Qt::LeftButton);
    QTest::mouseClick(alarm->m_chkFtp, Qt::LeftButton); // e-mail and FTP
    alarm->m_cboDuration->setCurrentIndex(3);
    alarm->m_cboPostNumber->setCurrentIndex(4);

    auto* detection = Show<DetectionPage>("Detection");
    ASSERT_NE(detection, nullptr);
    // One row per channel; row 0's column 1 reads ON as the device holds it.
    ASSERT_EQ(detection->m_listChannels->topLevelItemCount(), 16);
    EXPECT_EQ(detection->m_listChannels->topLevelItem(0)->text(1), "ON");
    // Channel 3 in the edit dialog: LS 9, the alarm input N.C./HIGH, one cell left out.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CDetectionEditDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->m_edtLS->clear();
        QTest::keyClicks(dlg->m_edtLS, "9");
        dlg->m_cboAlarmType->setCurrentIndex(1);
        // One area cell at index 16 * 11 + 15 = 191 is flipped; below it is read back as byte 22
        // of channel 3's area holding 0x80.
        FlipCell(dlg->m_byArea, 16 * 11 + 15);
        QTest::mouseClick(dlg->m_btnOK, Qt::LeftButton);
    });
    detection->m_listChannels->setCurrentItem(detection->m_listChannels->topLevelItem(2));
    QTest::mouseClick(detection->m_btnEdit, Qt::LeftButton);
    // The row's LS column shows the new value as soon as the edit dialog closes, before any APPLY.
    EXPECT_EQ(detection->m_listChannels->topLevelItem(2)->text(2), "9");

    // One APPLY sends the changes of both pages. An empty message-box list means the device
    // refused nothing.
    dialog->OnClickApply();
    EXPECT_TRUE(boxes.Texts().empty());
    const auto a = DeviceSection<SYSCFG_ALARM>(SYSCFG_OPT_ALARM);
    EXPECT_EQ(a.bAlarmMethod, 3);
    EXPECT_EQ(a.wAlarmDuration, 40);
    EXPECT_EQ(a.bPostNumber, 5);
    // Index 2 is channel 3; alarm type index 1 in the edit dialog is stored as 1.
    EXPECT_EQ(a.bAlarmInput[2], 1);
    const auto live = DeviceSection<SYSCFG_DVRLIVE>(SYSCFG_OPT_DVRLIVE);
    EXPECT_EQ(live.bLS[2], 9);
    EXPECT_EQ(live.bMotionArea[2][22], 0x80);
    // Channel 1's area was never edited, so its first byte stays 0xFF.
    EXPECT_EQ(live.bMotionArea[0][0], 0xFF); // channel 1's area as it was
}

TEST_F(DvrPagesSimTest, DateRecordAndTimerRoundTrip) {
    // K85R gives 8 channels, which with video type 0 and FRAME gives the 60 below.
    Start("K85R");
    auto* date = Show<DVRDatePage>("Date");
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(date->IsActive());
    EXPECT_TRUE(date->m_dtDate->isEnabled());
    date->m_dtDate->setDate(QDate(2006, 12, 21));
    date->m_dtClock->setTime(QTime(9, 5, 0));
    date->m_cboFormat->setCurrentIndex(2);
    // Format index 2 switches the date picker to day-month-year.
    EXPECT_EQ(date->m_dtDate->displayFormat(), "dd - MMM - yyyy");
    date->m_dtAdjust->setTime(QTime(0, 30));

    auto* record = Show<DVRRecordPage>("Record Setting");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->IsActive());
    EXPECT_EQ(record->m_cboManualIps->itemText(0), "60"); // 8 channels, video type 0, FRAME
    QTest::mouseClick(record->m_radMode[2], Qt::LeftButton);
    // Switching to record mode 2 rebuilds the rate list, so its first item goes from 60 to 240.
    EXPECT_EQ(record->m_cboManualIps->itemText(0), "240");
    EXPECT_TRUE(record->m_radFix->isChecked());
    EXPECT_FALSE(record->m_radGroup->isEnabled());
    record->m_cboQuality->setCurrentIndex(3);
    // setCurrentIndex does not emit activated in Qt, so the signal is raised by hand to run the
    // page's handler as a user choice would.
    record->m_cboQuality->activated(3);

    auto* timer = Show<TimerRecordPage>("Timer Record");
    ASSERT_NE(timer, nullptr);
    // Row 0 comes from the device as MON-FRI starting 09:00.
    EXPECT_EQ(timer->m_cboDay[0]->currentText(), "MON-FRI");
    EXPECT_EQ(timer->m_dtStart[0]->time(), QTime(9, 0));
    // Index 9 of the day list is SAT-SUN, and the index is stored unchanged as the day value.
    timer->m_cboDay[6]->setCurrentIndex(9); // SAT-SUN
    timer->m_dtEnd[6]->setTime(QTime(18, 30));

    dialog->OnClickApply();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(DeviceValue(CGI_GETDVRDATE, "YEAR"), 2006);
    EXPECT_EQ(DeviceValue(CGI_GETDVRDATE, "DAY"), 21);
    EXPECT_EQ(DeviceValue(CGI_GETDVRDATE, "HOUR"), 9);
    EXPECT_EQ(DeviceValue(CGI_GETDVRDATE, "FORMAT"), 2);
    EXPECT_EQ(DeviceValue(CGI_GETDVRDATE, "ADJUSTMINUTE"), 30);
    EXPECT_EQ(DeviceValue(CGI_GETRECORDSETTING, "RECMODE"), 2);
    EXPECT_EQ(DeviceValue(CGI_GETRECORDSETTING, "QUALITY"), 16);
    EXPECT_EQ(DeviceValue(CGI_GETRECORDSETTING, "RECORDFIX"), 1);
    const auto rec = DeviceSection<SYSCFG_DVRREC>(SYSCFG_OPT_DVRREC);
    EXPECT_EQ(rec.bTimerDay[6], 9);
    // The high byte is the hour and the low byte the minute: 0x12 is 18 and 0x1E is 30, for 18:30.
    EXPECT_EQ(rec.wTimerEnd[6], 0x121E);
    // Row 0 is left untouched, so it keeps MON-FRI, stored as 8.
    EXPECT_EQ(rec.bTimerDay[0], 8);
}

TEST_F(DvrPagesSimTest, RefusedSetsAreReported) {
    Start("K87R");
    // Both set commands fail with status 500, and one box then names both pages in page order.
    device->SetFaults({{"/SetDvrDate.cgi", sim::FaultKind::Status, 500, 0},
                       {"/SetRecordSetting.cgi", sim::FaultKind::Status, 500, 0}});
    auto* date = Show<DVRDatePage>("Date");
    ASSERT_NE(date, nullptr);
    date->m_cboFormat->setCurrentIndex(1);
    // Record Setting is only shown, not edited, yet it is named in the refusal too.
    ASSERT_NE(Show<DVRRecordPage>("Record Setting"), nullptr);
    dialog->OnClickApply();
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The device refused changes on these pages: Date, Record Setting."});
}

TEST_F(DvrPagesSimTest, OlderFirmwareLeavesTheDvrPagesDisabledAndSendsNothing) {
    // With firmware 1057 the three DVR pages come up disabled, and APPLY must send none of their
    // set commands.
    Start("K87R", "1057");
    auto* date = Show<DVRDatePage>("Date");
    auto* record = Show<DVRRecordPage>("Record Setting");
    auto* timer = Show<TimerRecordPage>("Timer Record");
    ASSERT_TRUE(date && record && timer);
    EXPECT_FALSE(date->m_dtDate->isEnabled());
    EXPECT_FALSE(record->m_cboQuality->isEnabled());
    EXPECT_FALSE(timer->m_cboDay[3]->isEnabled());
    // The log is cleared so that only requests made by this APPLY are checked.
    device->ClearRequests();
    dialog->OnClickApply();
    for (const auto& r : device->Requests())
        EXPECT_TRUE(r.path != "/SetDvrDate.cgi" && r.path != "/SetRecordSetting.cgi" &&
                    r.path != "/SetSysCfg.cgi")
            << r.path;
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(DvrPagesSimTest, ACutDateReplyNamesTheMissingKeys) {
    Start("K87R");
    // The cut GetDvrDate reply lacks ADJUSTMINUTE but still holds YEAR. The box names only missing
    // keys, and the page stays active because the date and clock parts arrived whole.
    device->SetFaults({{"/GetDvrDate.cgi", sim::FaultKind::Shorter, 0, 0}});
    auto* date = Show<DVRDatePage>("Date");
    ASSERT_NE(date, nullptr);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("ADJUSTMINUTE"), std::string::npos);
    EXPECT_EQ(boxes.Texts()[0].find("YEAR"), std::string::npos);
    EXPECT_TRUE(date->IsActive()); // the clock came whole
}

// Values the page cannot show are shown without a choice and go back as the
// device has them: an APPLY of the clock alone, or of another daylight
// field, never moves them.
TEST_F(DvrPagesSimTest, DateValuesOutOfRangeGoBackAsRead) {
    Start("K87R");
    sim::DvrDateSettings held = device->State().Dvr().Date();
    // Format 7, start month 15 and start hour 30 are all outside what the page's lists and pickers
    // offer.
    held.format = 7;
    held.rule.startMonth = 15;
    held.rule.startHour = 30;
    device->State().Dvr().SetDate(held);
    auto* date = Show<DVRDatePage>("Date");
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(date->IsActive());
    // A single box lists every key the page cannot show.
    ASSERT_EQ(boxes.Texts().size(), 1u); // names the keys it cannot show
    EXPECT_NE(boxes.Texts()[0].find("STARTMONTH"), std::string::npos);
    EXPECT_EQ(date->m_cboFormat->currentIndex(), -1);
    EXPECT_EQ(date->m_cboStartMonth->currentIndex(), -1);
    // With no format chosen, the date picker falls back to year-month-day.
    EXPECT_EQ(date->m_dtDate->displayFormat(), "yyyy - MMM - dd");

    // Another daylight field changed: the start month still goes as read.
    date->m_cboEndMonth->setCurrentIndex(10);
    DvrDatePageValues v;
    date->GetValues(v);
    EXPECT_EQ(v.current.iStartMonth, 15);
    EXPECT_EQ(v.current.iStartHour, 30);
    EXPECT_EQ(v.current.iFormat, 7);
    // The end month is set back to the device's value, so the APPLY below changes the clock alone.
    date->m_cboEndMonth->setCurrentIndex(held.rule.endMonth);

    device->ClearRequests();
    // Only the clock moves, so CHDATE goes as 1 and the format and daylight change flags go as 0,
    // yet the out-of-range values are still sent as read.
    date->m_dtClock->setTime(date->m_dtClock->time().addSecs(3600));
    dialog->OnClickApply();
    std::map<std::string, std::string> sent;
    for (const auto& r : device->Requests())
        if (r.path == "/SetDvrDate.cgi")
            sent.insert(r.params.begin(), r.params.end());
    EXPECT_EQ(sent["CHDATE"], "1");
    EXPECT_EQ(sent["CHFORMAT"], "0");
    EXPECT_EQ(sent["CHDAYLIGHTTIME"], "0");
    EXPECT_EQ(sent["FORMAT"], "7");
    EXPECT_EQ(sent["STARTMONTH"], "15");
    EXPECT_EQ(sent["STARTHOUR"], "30");
    // Read back over CGI, the device still holds 15 and 7.
    EXPECT_EQ(DeviceValue(CGI_GETDVRDATE, "STARTMONTH"), 15);
    EXPECT_EQ(DeviceValue(CGI_GETDVRDATE, "FORMAT"), 7);
}

// A daylight time whose hour or minute the picker cannot show reads "--" in
// that part, as a list shows no choice, and the part in range reads as it
// is; untouched, it goes back as read. Once the operator edits the picker it
// holds what it shows.
TEST_F(DvrPagesSimTest, DaylightTimesOutOfRangeShowOnlyTheirPartsInRange) {
    Start("K87R");
    sim::DvrDateSettings held = device->State().Dvr().Date();
    // Adjust 01:75, start 30:64 and end 25:30, so each time has a different part out of range.
    held.rule.adjustHour = 1;
    held.rule.adjustMinute = 75;
    held.rule.startHour = 30;
    held.rule.startMinute = 64;
    held.rule.endHour = 25;
    held.rule.endMinute = 30;
    device->State().Dvr().SetDate(held);
    auto* date = Show<DVRDatePage>("Date");
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(date->IsActive());
    // Hour 1 is in range and shows; minute 75 is not, and reads as --.
    EXPECT_EQ(date->m_dtAdjust->text(), "01 : --");
    EXPECT_EQ(date->m_dtStart->text(), "-- : --");
    EXPECT_EQ(date->m_dtEnd->text(), "-- : 30");

    // An APPLY of the clock alone sends the three back as the device has them.
    device->ClearRequests();
    // A clock change alone leaves all three daylight times as the device has them.
    date->m_dtClock->setTime(date->m_dtClock->time().addSecs(60));
    DvrDatePageValues v;
    date->GetValues(v);
    EXPECT_EQ((std::pair{v.current.iAdjustHour, v.current.iAdjustMinute}), (std::pair{1, 75}));
    EXPECT_EQ((std::pair{v.current.iStartHour, v.current.iStartMinute}), (std::pair{30, 64}));
    EXPECT_EQ((std::pair{v.current.iEndHour, v.current.iEndMinute}), (std::pair{25, 30}));

    // The operator steps the adjust hour up: the picker shows the whole time it now holds.
    date->m_dtAdjust->setFocus();
    // Stepping the adjust hour from 01 gives 02, and the minute part the picker could not show
    // becomes 00.
    QTest::keyClick(date->m_dtAdjust, Qt::Key_Up);
    EXPECT_EQ(date->m_dtAdjust->text(), "02 : 00");
    // ... and the end minute: the hour comes in at 00 and is shown.
    date->m_dtEnd->setFocus();
    // Stepping the end minute from 30 gives 31, and hour 25, which the picker could not show,
    // comes in as 00.
    QTest::keyClick(date->m_dtEnd, Qt::Key_Up);
    EXPECT_EQ(date->m_dtEnd->text(), "00 : 31");
    dialog->OnClickApply();
    std::map<std::string, std::string> sent;
    for (const auto& r : device->Requests())
        if (r.path == "/SetDvrDate.cgi")
            sent.insert(r.params.begin(), r.params.end());
    // The daylight flag is now 1 because two of the times were edited; the untouched start time
    // still goes as 30 and 64.
    EXPECT_EQ(sent["CHDAYLIGHTTIME"], "1");
    EXPECT_EQ(sent["ADJUSTHOUR"], "2");
    EXPECT_EQ(sent["ADJUSTMINUTE"], "0");
    EXPECT_EQ(sent["ENDHOUR"], "0");
    EXPECT_EQ(sent["ENDMINUTE"], "31");
    EXPECT_EQ(sent["STARTHOUR"], "30");
    EXPECT_EQ(sent["STARTMINUTE"], "64");
}

TEST_F(DvrPagesSimTest, TwoChannelServerAlarmPageKeepsThePictureSizeAndStoresTheClientsSwitch) {
    // K32R is a two-channel server, so the alarm page shows a CH1 and CH2 choice for each of 4
    // inputs.
    Start("K32R");
    // The device holds VGA pictures, AUTO duration, and inputs 1 and 3 on CH2.
    SYSCFG_ALARM held = DeviceSection<SYSCFG_ALARM>(SYSCFG_OPT_ALARM);
    held.bImageResolution = 1;
    held.wAlarmDuration = 0xFFFF;
    // One bit per input, a set bit meaning CH2: 0x05 sets bits 0 and 2, so inputs 1 and 3 are on
    // CH2.
    held.bAlarmVideoSource = 0x05;
    ASSERT_TRUE(device->State().SetSection(SYSCFG_OPT_ALARM, {held.bytes, sizeof held.bytes}));
    // The client-side record switch lives in the INI, not on the device, and starts on here.
    app->CSettingINI.m_bAlarmTriggerRecord = 1;

    auto* alarm = Show<AlarmPropertyPage>("Alarm");
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->m_cboDuration->currentText(), "AUTO");
    // The auto-switch box is hidden on this model.
    EXPECT_FALSE(alarm->m_chkAutoSwitch->isVisible());
    for (int input = 0; input < 4; ++input) {
        const bool ch2 = input == 0 || input == 2;
        EXPECT_EQ(alarm->m_radSource[1][input]->isChecked(), ch2) << input;
        EXPECT_EQ(alarm->m_radSource[0][input]->isChecked(), !ch2) << input;
    }
    ASSERT_TRUE(alarm->m_radRecordOff->isVisible());
    EXPECT_TRUE(alarm->m_radRecordOn->isChecked());
    // Input 3 back to CH1 (a radio takes clicks on its mark and caption only).
    QRadioButton* ch1Input3 = alarm->m_radSource[0][2];
    // Clicked at x = 6, on the radio's mark, since a click in the empty part of a wide radio does
    // nothing.
    QTest::mouseClick(ch1Input3, Qt::LeftButton, {}, QPoint(6, ch1Input3->height() / 2));
    EXPECT_TRUE(alarm->m_radSource[0][2]->isChecked());
    EXPECT_FALSE(alarm->m_radSource[1][2]->isChecked());
    QTest::mouseClick(alarm->m_radRecordOff, Qt::LeftButton);

    dialog->OnClickApply();
    EXPECT_TRUE(boxes.Texts().empty());
    const auto a = DeviceSection<SYSCFG_ALARM>(SYSCFG_OPT_ALARM);
    // Only input 1's bit is left, so 0x05 becomes 0x01.
    EXPECT_EQ(a.bAlarmVideoSource, 0x01);
    EXPECT_EQ(a.bImageResolution, 1); // the device's picture size is kept
    EXPECT_EQ(a.wAlarmDuration, 0xFFFF);
    // Record-off is stored back into the INI, not sent to the device.
    EXPECT_EQ(app->CSettingINI.m_bAlarmTriggerRecord, 0);
}

TEST_F(DvrPagesSimTest, DetectionRowsUnknownAlarmTypesAndAnUnchangedEdit) {
    Start("K85R");
    SYSCFG_ALARM held = DeviceSection<SYSCFG_ALARM>(SYSCFG_OPT_ALARM);
    // Alarm type 7 is not one the page knows, so row 2 shows OFF in its alarm column.
    held.bAlarmInput[1] = 7;
    ASSERT_TRUE(device->State().SetSection(SYSCFG_OPT_ALARM, {held.bytes, sizeof held.bytes}));

    auto* detection = Show<DetectionPage>("Detection");
    ASSERT_NE(detection, nullptr);
    ASSERT_EQ(detection->m_listChannels->topLevelItemCount(), 8);
    // Channel numbers are padded to two characters.
    EXPECT_EQ(detection->m_listChannels->topLevelItem(0)->text(0), " 1");
    EXPECT_EQ(detection->m_listChannels->topLevelItem(7)->text(0), " 8");
    EXPECT_EQ(detection->m_listChannels->topLevelItem(1)->text(6), "OFF");

    detection->m_listChannels->clearSelection();
    detection->m_listChannels->setCurrentItem(nullptr);
    // With no current row, Edit shows a box and opens no dialog, so no queued handler is needed
    // for this click.
    QTest::mouseClick(detection->m_btnEdit, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"No item could be edited"});

    // OK without a change leaves both sections alone.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CDetectionEditDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        QTest::mouseClick(dlg->m_btnOK, Qt::LeftButton);
    });
    detection->m_listChannels->setCurrentItem(detection->m_listChannels->topLevelItem(4));
    QTest::mouseClick(detection->m_btnEdit, Qt::LeftButton);
    // The log is cleared after the edit, so only this APPLY's requests are checked: an unchanged
    // edit must send no SetSysCfg.
    device->ClearRequests();
    dialog->OnClickApply();
    for (const auto& r : device->Requests())
        EXPECT_NE(r.path, "/SetSysCfg.cgi");
    // Type 7 of channel 2 is left as the device has it, not replaced by a value the page could
    // show.
    EXPECT_EQ(DeviceSection<SYSCFG_ALARM>(SYSCFG_OPT_ALARM).bAlarmInput[1], 7); // the device keeps it
}

TEST_F(DvrPagesSimTest, TimerRowsTheListsCannotShowAreKeptAsTheDeviceHasThem) {
    Start("K87R");
    SYSCFG_DVRREC held = DeviceSection<SYSCFG_DVRREC>(SYSCFG_OPT_DVRREC);
    // Row 3 is 22:00 to 06:00, running over midnight; the page must keep it as is rather than
    // reorder it.
    held.bTimerDay[2] = 15;       // no such day choice
    held.wTimerStart[2] = 0x1E40; // hour 30, minute 64
    held.wTimerEnd[2] = 0x1600;   // 22:00
    held.wTimerStart[3] = 0x1600; // a row over midnight
    held.wTimerEnd[3] = 0x0600;
    ASSERT_TRUE(device->State().SetSection(SYSCFG_OPT_DVRREC, {held.bytes, sizeof held.bytes}));

    auto* timer = Show<TimerRecordPage>("Timer Record");
    ASSERT_NE(timer, nullptr);
    // Day 15 has no entry, so the list shows no choice, while row 2's in-range end time 0x1600
    // shows as 22:00.
    EXPECT_EQ(timer->m_cboDay[2]->currentIndex(), -1);
    EXPECT_EQ(timer->m_dtEnd[2]->time(), QTime(22, 0));
    EXPECT_EQ(timer->m_dtStart[3]->time(), QTime(22, 0));
    // Only row 6 is edited; index 10 is DAILY and is stored as 10.
    timer->m_cboDay[6]->setCurrentIndex(10); // DAILY

    dialog->OnClickApply();
    const auto rec = DeviceSection<SYSCFG_DVRREC>(SYSCFG_OPT_DVRREC);
    EXPECT_EQ(rec.bTimerDay[6], 10);
    // Rows 2 and 3 were never edited, so all their bytes return exactly as the device held them.
    EXPECT_EQ(rec.bTimerDay[2], 15);
    EXPECT_EQ(rec.wTimerStart[2], 0x1E40);
    EXPECT_EQ(rec.wTimerEnd[2], 0x1600);
    EXPECT_EQ(rec.wTimerStart[3], 0x1600);
    EXPECT_EQ(rec.wTimerEnd[3], 0x0600);
}
