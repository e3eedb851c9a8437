// The RECORD button of the initialised main window over a manual recording
// that the disk cannot take: the operator is told at the first failed write,
// once, and the button no longer claims a recording.
#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/record/FeedRecordFrame.h"
#include "core/session/App_Struct.h"
#include "core/stream/PipelineGlue.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/MainWindowSimTest.h"
#include "support/FileSizeLimit.h"
#include "support/MessageBoxRecorder.h"
#include "support/ReadOnlyFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class RecordButtonTest : public mainwnd_test::MainWindowSimTest {
  protected:
    // The manual recorder of a session, fed through the program's own feeder.
    void StartRecorder() {
        ASSERT_TRUE(app->m_PreAlarmBuffer.Allocate());
        app->m_UserRecord.SetEnvironment(AppRecorderEnvironment());
        app->m_AlarmRecord.SetEnvironment(AppRecorderEnvironment());
        app->m_UserRecord.CreateResource();
        app->m_UserRecord.CreateThread(0, m_end);
    }
    void StopRecorder() {
        m_end->Set();
        app->m_UserRecord.ExitThread();
    }
    // Frames of 64 bytes: 95 bytes a record.
    void Feed(int count) {
        for (int i = 0; i < count; ++i) {
            std::vector<BYTE> jpeg(64, BYTE(i));
            jpeg[0] = 0xFF, jpeg[1] = 0xD8, jpeg[62] = 0xFF, jpeg[63] = 0xD9;
            FeedRecordFrame(jpeg.data(), DWORD(jpeg.size()), DWORD(1000 + i), 0, 0, 0, FALSE);
        }
    }
    std::shared_ptr<platform::Event> m_end = std::make_shared<platform::Event>(true, false);
};

} // namespace

TEST_F(RecordButtonTest, AFullDiskIsToldOnceAndTheButtonShowsNothingRecords) {
    StartDevice("K87R");
    ASSERT_TRUE(Window().OnInitDialog());
    Window().show();
    const std::string folder = m_home.File("records");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    app->CSettingINI.m_strRecordPath = folder;
    app->f_VideoRunning = TRUE;
    StartRecorder();
    CVtxButton* record = Tool(1005);
    ASSERT_TRUE(record);
    const QImage idle = record->grab().toImage();
    testsupport::MessageBoxRecorder boxes;
    {
        // Five records and their index fit in 640 bytes; the sixth does not.
        testsupport::FileSizeLimit full(640);
        ASSERT_TRUE(full.Set());
        Window().OnCommand(1005);
        ASSERT_TRUE(PumpUntil([&] { return app->m_UserRecord.m_fUserRecording.load() != FALSE; }));
        EXPECT_EQ(record->ImageIndex(), 1);
        EXPECT_NE(record->grab().toImage(), idle);
        Feed(6);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty() && record->ImageIndex() == 0; }))
            << boxes.Texts().size() << " boxes, button image " << record->ImageIndex();
        Feed(4);
    }
    const QStringList files = QDir(QString::fromStdString(folder)).entryList({"USER_MJPEG_*"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(
        boxes.Texts(),
        std::vector<std::string>{
            "Write record file is failed, the recording was closed. Check the disk and the record path.\n" +
            folder + "/" + files[0].toStdString()});
    QApplication::processEvents();
    EXPECT_EQ(record->grab().toImage(), idle);
    // The next press starts a new recording, as the button says.
    Window().OnCommand(1005);
    EXPECT_TRUE(app->m_UserRecord.FileOpen());
    EXPECT_EQ(record->ImageIndex(), 1);
    Window().OnCommand(1005);
    EXPECT_EQ(record->ImageIndex(), 0);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    StopRecorder();
}

// A recording that cannot begin: a record folder that cannot be written is
// refused at the press, a disk with no room for the first frame ends the
// recording at it. The operator reads which, the button shows that nothing
// records, and the record folder holds no file.
TEST_F(RecordButtonTest, ARecordingThatCannotBeginIsToldAndLeavesNoFile) {
    StartDevice("K87R");
    ASSERT_TRUE(Window().OnInitDialog());
    Window().show();
    app->f_VideoRunning = TRUE;
    StartRecorder();
    CVtxButton* record = Tool(1005);
    ASSERT_TRUE(record);
    QApplication::processEvents();
    const QImage idle = record->grab().toImage();
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only record folder" : "full disk at the first frame");
        const std::string folder = m_home.File(readOnly ? "locked" : "records");
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        app->CSettingINI.m_strRecordPath = folder;
        testsupport::MessageBoxRecorder boxes;
        if (readOnly) {
            testsupport::ReadOnlyFolder locked(folder);
            ASSERT_TRUE(locked.Set());
            Window().OnCommand(1005);
            EXPECT_EQ(boxes.Texts(),
                      std::vector<std::string>{
                          "Create record file is failed.Check your directory is correct or not"});
        } else {
            // The 90-byte header fits, the first record of 95 bytes does not.
            testsupport::FileSizeLimit full(150);
            ASSERT_TRUE(full.Set());
            Window().OnCommand(1005);
            ASSERT_TRUE(PumpUntil([&] { return app->m_UserRecord.m_fUserRecording.load() != FALSE; }));
            EXPECT_EQ(record->ImageIndex(), 1);
            Feed(1);
            ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty() && record->ImageIndex() == 0; }))
                << boxes.Texts().size() << " boxes, button image " << record->ImageIndex();
            EXPECT_EQ(boxes.Texts(),
                      std::vector<std::string>{"The recording could not be started: no frame could be "
                                               "written to " +
                                               folder +
                                               " (File too large). Check the disk and the record "
                                               "path."});
        }
        QApplication::processEvents();
        EXPECT_EQ(record->ImageIndex(), 0);
        EXPECT_EQ(record->grab().toImage(), idle);
        EXPECT_FALSE(app->m_UserRecord.FileOpen());
        EXPECT_EQ(QDir(QString::fromStdString(folder))
                      .entryList(QDir::Files | QDir::Hidden)
                      .join(' ')
                      .toStdString(),
                  "");
    }
    StopRecorder();
}
