// The pages that work on this PC alone: File Path (folder picker, alarm sound
// chooser), and the two pages the settings window never adds, R.E.T.R. and
// Schedule Record with its time setting dialog, built on their own.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "core/session/App_Struct.h"
#include "core/session/SystemObject.h"
#include "settings/alarm/CAlarmTriggerPage.h"
#include "settings/record/CScheduleRecordPage.h"
#include "settings/record/RecordPage.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"
#include "widgets/CDlgGetPath.h"

namespace {

// A minimal PCM wave file: 8 samples of 8-bit mono.
std::string WaveBytes() {
    // The header is built by hand: the RIFF chunk, a 16-byte fmt chunk and an 8-byte data chunk.
    // Every number is written little-endian by the two lambdas.
    std::string w = "RIFF";
    // le32 appends the four bytes of v, lowest first. For example, 8000 (0x1F40) gives 0x40, 0x1F,
    // 0, 0.
    auto le32 = [&w](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w += char((v >> (8 * i)) & 0xFF);
    };
    auto le16 = [&w](uint16_t v) {
        w += char(v & 0xFF);
        w += char(v >> 8);
    };
    // The RIFF size counts every byte after this field: "WAVE" (4), the fmt header and body (8+16)
    // and the data header (8) make 36, and the 8 samples are added to that.
    le32(36 + 8);
    w += "WAVEfmt ";
    le32(16);
    // Format tag 1 (PCM), then one channel.
    le16(1);
    le16(1);
    // For 8-bit mono, one byte holds one sample, so the byte rate equals the sample rate.
    le32(8000);
    le32(8000);
    // Block align of 1 byte, then 8 bits per sample.
    le16(1);
    le16(8);
    w += "data";
    le32(8);
    // 0x80 is the midpoint of unsigned 8-bit PCM, which is silence.
    w += std::string(8, '\x80');
    return w;
}

// Each test gets a fresh global system object, reached through g_lpApp and deleted in TearDown.
// home supplies the folder and the files the pickers are given, and boxes records the message box
// texts that the tests compare.
class LocalPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(NewSystemObject());
        app = g_lpApp;
        app->fl_ScaleFactor = 1.0f;
    }
    void TearDown() override { DeleteSystemObject(); }
    testsupport::TempProgramFolder home;
    testsupport::MessageBoxRecorder boxes;
    App_Struct* app = nullptr;
};

} // namespace

TEST_F(LocalPagesTest, FilePathTakesTypedFoldersAndThePickersChoice) {
    app->str_ProductID = "K87R"; // a DVR without a linked DVR device: no alarm sound row
    app->CSettingINI.m_strTriggerWavPath = "/old/alarm.wav";
    RecordPage page;
    ASSERT_TRUE(page.CreatePageWindow());
    // With this product the alarm sound row is hidden.
    EXPECT_FALSE(page.m_btnSound->isVisibleTo(&page));
    QTest::keyClicks(page.m_edtRecord, "/typed/records");
    SettingsLocalOptions o;
    // StoreLocalOptions copies the page's paths into o. The record path is exactly the typed text,
    // without the "/" that the picker adds below.
    page.StoreLocalOptions(o);
    EXPECT_EQ(o.strRecordPath, "/typed/records");
    EXPECT_EQ(o.strTriggerWavPath, "/old/alarm.wav"); // the hidden row's path goes back unchanged

    // The picker opens at the folder the box holds.
    const std::string folder = home.Path();
    page.m_edtSnapshot->setText(QString::fromStdString(folder));
    // mouseClick blocks while the modal picker runs, so the answer is queued on a zero-delay timer
    // that fires inside the dialog's event loop. It selects the folder's tree item and accepts.
    QTimer::singleShot(0, [folder] {
        auto* picker = qobject_cast<CDlgGetPath*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->Tree()->setCurrentItem(picker->FindItem(QString::fromStdString(folder)));
        picker->accept();
    });
    QTest::mouseClick(page.m_btnSnapshot, Qt::LeftButton);
    // The chosen folder comes back with a "/" appended, both in the member and in the box.
    EXPECT_EQ(page.m_strSnapshotPath, folder + "/");
    EXPECT_EQ(page.m_edtSnapshot->text().toStdString(), folder + "/");
    // Cancel changes nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QTest::mouseClick(page.m_btnRecord, Qt::LeftButton);
    // The typed record path is still held.
    EXPECT_EQ(page.m_strRecordPath, "/typed/records");
}

TEST_F(LocalPagesTest, AlarmSoundMustBeAWaveFile) {
    app->str_ProductID = "K32R";
    RecordPage page;
    ASSERT_TRUE(page.CreatePageWindow());
    EXPECT_TRUE(page.m_btnSound->isVisibleTo(&page));
    // Both files end in ".wav"; only their bytes differ, so the page must refuse the second by its
    // contents.
    const std::string wave = home.Write("bell.wav", WaveBytes());
    const std::string text = home.Write("notes.wav", "this is not a wave file");
    auto choose = [&page](const std::string& path) {
        // As with the folder picker, the queued lambda finds the file dialog as the active modal
        // widget, selects the path and accepts.
        QTimer::singleShot(0, [path] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->selectFile(QString::fromStdString(path));
            static_cast<QDialog*>(chooser)->accept();
        });
        QTest::mouseClick(page.m_btnSound, Qt::LeftButton);
    };
    choose(wave);
    EXPECT_EQ(page.m_strAlarmSoundPath, wave);
    EXPECT_EQ(page.m_edtSound->text().toStdString(), wave);
    choose(text);
    // The refused file leaves the earlier wave path in place, and exactly one message box names
    // it.
    EXPECT_EQ(page.m_strAlarmSoundPath, wave);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("notes.wav is not a wave file"), std::string::npos);
}

TEST_F(LocalPagesTest, RetrPageBoundsItsTimeAndKeepsTheRecordSwitch) {
    CAlarmTriggerPage page;
    ASSERT_TRUE(page.CreatePageWindow());
    // The box is cleared first so the typed characters make up its whole text.
    page.m_edtHour->clear();
    QTest::keyClicks(page.m_edtHour, "37");
    // 37 is above the largest hour, and the box holds 23.
    EXPECT_EQ(page.m_edtHour->text(), "23");
    page.m_edtMinute->clear();
    QTest::keyClicks(page.m_edtMinute, "5x9");
    // The "x" is not taken, and 59 stays.
    EXPECT_EQ(page.m_edtMinute->text(), "59");
    QTest::mouseClick(page.m_radEnable, Qt::LeftButton);
    SettingsLocalOptions o;
    page.StoreLocalOptions(o);
    EXPECT_EQ(o.bRETRAlarmRecord, 1);
    // The time limit list holds nine entries.
    EXPECT_EQ(page.m_cboTimeLimit->count(), 9);
}

namespace {

// The schedule page with the time dialog answered by the test.
class TestSchedulePage : public CScheduleRecordPage {
  public:
    std::time_t start = 0, end = 0;
    bool accept = true;
    bool openedEditing = false;
    std::time_t openedStart = 0;

  protected:
    int RunTimeDialog(CTimeSettingDialog& dlg) override {
        openedStart = dlg.Start();
        openedEditing = g_lpApp->m_SchRecord.m_fScheduleEdited != FALSE;
        if (!accept)
            return QDialog::Rejected;
        auto set = [](std::time_t t, QDateEdit* d, QComboBox* h, QComboBox* m) {
            // fromSecsSinceEpoch gives local time, matching At, which builds its times in local
            // time.
            const QDateTime dt = QDateTime::fromSecsSinceEpoch(t);
            d->setDate(dt.date());
            // The combo index is used as the hour itself, so index 10 is 10 o'clock.
            h->setCurrentIndex(dt.time().hour());
            m->setCurrentIndex(dt.time().minute());
        };
        set(start, dlg.m_dtStartDate, dlg.m_cboStartHour, dlg.m_cboStartMinute);
        set(end, dlg.m_dtEndDate, dlg.m_cboEndHour, dlg.m_cboEndMinute);
        return QDialog::Accepted;
    }
};

// Seconds since the epoch for the given day of March 2026 at the given hour, local time.
std::time_t At(int day, int hour) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0)).toSecsSinceEpoch();
}

} // namespace

TEST_F(LocalPagesTest, SchedulePageAddsEditsAndDeletesSpans) {
    TestSchedulePage page;
    ASSERT_TRUE(page.CreatePageWindow());
    // A new span opens five minutes from now; OK without a change is refused.
    page.start = page.end = std::time(nullptr) + 300;
    page.OnAdd();
    EXPECT_GT(page.openedStart, std::time(nullptr));
    EXPECT_FALSE(page.openedEditing);
    // The spans are 2nd 10–12, then 1st 10–12, then 1st 11–13, which overlaps the one before it
    // and is refused as covered. The sorted table puts the 1st's span in row 0.
    page.start = At(2, 10), page.end = At(2, 12);
    page.OnAdd();
    page.start = At(1, 10), page.end = At(1, 12);
    page.OnAdd();
    page.start = At(1, 11), page.end = At(1, 13);
    page.OnAdd();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Time setting is wrong",
                                                       "Time setting is covered with other setting"}));
    ASSERT_EQ(page.m_listSchedule->topLevelItemCount(), 2);
    EXPECT_EQ(page.m_listSchedule->topLevelItem(0)->text(1), "2026.03.01 10:00:00");
    // Column 0 shows the row number counted from 1.
    EXPECT_EQ(page.m_listSchedule->topLevelItem(1)->text(0), "2");

    page.m_listSchedule->clearSelection();
    // Edit with no row selected shows the message checked below.
    page.OnEdit();
    EXPECT_EQ(boxes.Texts().back(), "You should select a account before press delete button");
    page.m_listSchedule->setCurrentItem(page.m_listSchedule->topLevelItem(1));
    // Row 1 (2nd 10–12) becomes 3rd 8–9. The dialog opened at the row's old start, with the edit
    // flag set, and column 2 shows the new end.
    page.start = At(3, 8), page.end = At(3, 9);
    page.OnEdit();
    EXPECT_TRUE(page.openedEditing);
    EXPECT_EQ(page.openedStart, At(2, 10));
    EXPECT_EQ(page.m_listSchedule->topLevelItem(1)->text(2), "2026.03.03 09:00:00");

    page.m_listSchedule->setCurrentItem(page.m_listSchedule->topLevelItem(1));
    // Deleting row 1 leaves one span, both in the list and in the global table.
    page.OnDelete();
    EXPECT_EQ(page.m_listSchedule->topLevelItemCount(), 1);
    EXPECT_EQ(app->m_SchRecord.m_iScheduleCount, 1);
}
