/*
 * Exercises the alarm sound player through its static entry points on the shared application
 * object. A start request (code 0) begins playback on a worker thread, and further starts of the
 * same alarm are ignored. A click silences the sound without ending the alarm, and a stop request
 * (kStopCode) ends both. A missing sound file is reported once per alarm through a message box,
 * recorded by the fixture or, in one test, shown as the real widget. The fixture's starts and
 * stops use the "null" device so that playback runs without sound hardware.
 */
#include "mainwnd/CAlarmSoundPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>

#include "core/session/App_Struct.h"
#include "core/session/WindowMessages.h"
#include "mainwnd/CLumarcDlg.h"
#include "platform/WindowMessage.h"
#include "platform/ui/MessageBoxUi.h"
#include "mainwnd/MainwndSimSession.h"
#include "platform/MessageBox.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"

namespace {

// A PCM WAVE file of the given length: 48 kHz, stereo, 16-bit.
std::string WaveFile(size_t dataBytes) {
    // Appends v as four little-endian bytes, as the RIFF header fields are laid out; 192000 is
    // written as 00 EE 02 00.
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s += char(v & 0xFF);
        s += char(v >> 8);
    };
    // The RIFF size counts everything after its own first 8 bytes: the 36 remaining header bytes
    // plus the data. So WaveFile(3000) writes 3036 here.
    std::string w = "RIFF";
    u32(w, uint32_t(36 + dataBytes));
    w += "WAVEfmt ";
    u32(w, 16);
    u16(w, 1);
    u16(w, 2);
    // The byte rate is the sample rate times the block align: 48000 × 4 = 192000 bytes a second,
    // where 4 = 2 channels × 2 bytes. So WaveFile(48000) holds a quarter second.
    u32(w, 48000);
    u32(w, 48000 * 4);
    u16(w, 4);
    u16(w, 16);
    w += "data";
    u32(w, uint32_t(dataBytes));
    // Fills the samples with i*7 truncated to a byte, so the data is a changing pattern rather
    // than zeros.
    for (size_t i = 0; i < dataBytes; ++i)
        w += char(i * 7);
    return w;
}

class AlarmSoundPlayerTest : public ::testing::Test {
  protected:
    // Sends a stop after every test, including one that failed midway, so a running playback or a
    // silenced alarm does not carry into the next test.
    void TearDown() override {
        CAlarmSoundPlayer::OnPostAlarmAudio(*g_lpApp, CAlarmSoundPlayer::kStopCode, "null");
    }
    // A start returns 0 when playback runs or the request is ignored. It returns -1 when no sound
    // file loads, as the tests below show.
    intptr_t Start(const char* device = "null") {
        return CAlarmSoundPlayer::OnPostAlarmAudio(*g_lpApp, 0, device);
    }
    intptr_t Stop() {
        return CAlarmSoundPlayer::OnPostAlarmAudio(*g_lpApp, CAlarmSoundPlayer::kStopCode, "null");
    }
    std::vector<std::string> Messages() { return m_boxes.Texts(); }

    testsupport::TempProgramFolder home;
    mainwndtest::SystemObjectScope app;
    testsupport::MessageBoxRecorder m_boxes;
};

} // namespace

TEST_F(AlarmSoundPlayerTest, StartPlaysASecondStartIsIgnoredStopEndsIt) {
    home.Write("alarm.wav", WaveFile(3000));                              // shorter than one buffer
    app->CSettingINI.m_strTriggerWavPath = home.File("missing/none.wav"); // falls back to alarm.wav
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(app->f_AlarmSoundOn.load());
    EXPECT_TRUE(app->f_AlarmSoundPlaying.load());
    // Keeps the thread object so the test can show that the second start reuses it and that the
    // stop finishes it.
    const auto thread = app->h_PlayAudioWavThread.Get();
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread->IsRunning());
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(app->h_PlayAudioWavThread.Get(), thread);

    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(app->f_AlarmSoundOn.load());
    EXPECT_FALSE(app->f_AlarmSoundPlaying.load());
    // After the stop the handle is cleared, but the kept pointer still reports that the thread has
    // ended with exit code 0.
    EXPECT_FALSE(app->h_PlayAudioWavThread);
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->ExitCode(), 0u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlarmSoundPlayerTest, AClickSilencesUntilTheAlarmEndsAndBeginsAgain) {
    home.Write("alarm.wav", WaveFile(48000));
    ASSERT_EQ(Start(), 0);
    const auto first = app->h_PlayAudioWavThread.Get();
    ASSERT_TRUE(first);
    // The click clears f_AlarmSoundOn only, while f_AlarmSoundPlaying stays true because the alarm
    // is still running. The start that follows therefore keeps the sound off and reuses the same
    // thread, and the thread ends by itself within five seconds.
    CAlarmSoundPlayer::SilenceByClick(*g_lpApp);
    EXPECT_FALSE(app->f_AlarmSoundOn.load());
    EXPECT_TRUE(app->f_AlarmSoundPlaying.load());
    EXPECT_TRUE(first->WaitFinished(5000));
    // The same alarm goes on: no sound again.
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(app->h_PlayAudioWavThread.Get(), first);
    EXPECT_FALSE(app->f_AlarmSoundOn.load());
    // The alarm ends and a new one begins: the sound plays again.
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(Start(), 0);
    const auto second = app->h_PlayAudioWavThread.Get();
    ASSERT_TRUE(second);
    // A new alarm gets a new thread object rather than restarting the finished one.
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsRunning());
    EXPECT_TRUE(app->f_AlarmSoundOn.load());
}

TEST_F(AlarmSoundPlayerTest, NoSoundFileShowsTheMessageAndStaysSilent) {
    // Both the configured path and the fallback alarm.wav are absent, because this fixture's
    // folder holds no wav file.
    app->CSettingINI.m_strTriggerWavPath = home.File("none.wav");
    EXPECT_EQ(Start(), -1);
    EXPECT_FALSE(app->f_AlarmSoundOn.load());
    EXPECT_FALSE(app->f_AlarmSoundPlaying.load());
    EXPECT_FALSE(app->h_PlayAudioWavThread);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Load alarm audio file is failed"});
    // Every header of the same alarm asks again: the operator is told once.
    EXPECT_EQ(Start(), -1);
    EXPECT_EQ(Start(), -1);
    EXPECT_EQ(Messages().size(), 1u);
    // The alarm ends; the next one is told again, and a file that appeared meanwhile plays.
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(Start(), -1);
    EXPECT_EQ(Messages().size(), 2u);
    // The file appears only after the failures, and the start that follows finds it and plays.
    home.Write("none.wav", WaveFile(800));
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(app->f_AlarmSoundPlaying.load());
}

// The real box, as the program shows it: on top of the main window, once for
// an alarm whose headers keep asking while it is open, and the window still
// closes on its close command once the operator has dismissed it.
TEST(AlarmSoundMessage, OpensOnTopOfTheMainWindowOnceAndClosingStillWorks) {
    testsupport::TempProgramFolder home; // no "alarm.wav"
    mainwndtest::SystemObjectScope app;
    app->CSettingINI.m_strTriggerWavPath = home.File("none.wav");
    // Keeps the previous handler so it can be restored at the end, then installs widget boxes so
    // that the real dialog appears instead of a recorded text.
    const platform::MessageBoxHandler previous = platform::SetMessageBoxHandler({});
    platform::InstallWidgetMessageBoxes();
    {
        CLumarcDlg dlg;
        dlg.m_strSoundDevice = "null";
        // The registered handle is the target of the posted WM_POSTALARMAUDIO messages. onTop
        // later checks that the box's parent is this dialog.
        const platform::WindowHandle handle = platform::RegisterWindow(&dlg);
        app->h_MainDialogHandle = handle;
        dlg.resize(722, 608);
        dlg.show();

        std::vector<QString> texts;
        std::vector<bool> onTop;
        QTimer operatorLooks;
        // Polls every 10 ms for a visible modal message box. The "seen" property makes each box
        // count once, however many ticks find it still open.
        QObject::connect(&operatorLooks, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("seen").toBool())
                return;
            box->setProperty("seen", true);
            texts.push_back(box->text());
            onTop.push_back(box->parentWidget() == &dlg);
            // The first box stays open for 50 ms more while two further requests are posted, so a
            // second box would show up if the player asked again for the same alarm. Any later box
            // is accepted at once.
            if (texts.size() == 1) {
                // More headers of the same alarm arrive while the box is open.
                platform::PostMessage(handle, WM_POSTALARMAUDIO, 0, 0);
                platform::PostMessage(handle, WM_POSTALARMAUDIO, 0, 0);
                QTimer::singleShot(50, box, [box] { box->accept(); });
            } else {
                box->accept();
            }
        });
        operatorLooks.start(10);
        platform::PostMessage(handle, WM_POSTALARMAUDIO, 0, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Pumps until a box has been seen and no modal widget remains, or until ten seconds pass.
        while (std::chrono::steady_clock::now() < until && (texts.empty() || QApplication::activeModalWidget() != nullptr))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 20; ++i) // the posted requests of the same alarm are served
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], QStringLiteral("Load alarm audio file is failed"));
        EXPECT_TRUE(onTop[0]);
        EXPECT_FALSE(app->f_AlarmSoundPlaying.load());

        // The close button of the title bar.
        dlg.OnCommand(8202);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        operatorLooks.stop();
        // Unregisters the window before the dialog is destroyed at the block's end, and zeroes the
        // stored handle.
        platform::UnregisterWindow(handle);
        app->h_MainDialogHandle = 0;
    }
    platform::SetMessageBoxHandler(previous);
}

TEST_F(AlarmSoundPlayerTest, NoSoundDeviceEndsThePlaybackButKeepsTheStateUntilTheStop) {
    home.Write("alarm.wav", WaveFile(800));
    // The start still returns 0 for a device name that cannot be opened; the failure shows only in
    // the thread's result.
    ASSERT_EQ(Start("quennet_no_such_pcm"), 0);
    const auto thread = app->h_PlayAudioWavThread.Get();
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread->WaitFinished(5000));
    // The thread reports the failure as exit code DWORD(-1), that is 0xFFFFFFFF.
    // f_AlarmSoundPlaying stays true until the explicit stop, and no box is shown.
    EXPECT_EQ(thread->ExitCode(), DWORD(-1));
    EXPECT_TRUE(app->f_AlarmSoundPlaying.load());
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(app->f_AlarmSoundPlaying.load());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlarmSoundPlayerTest, TheDeviceNameIsASettingWithDefault) {
    // With no Setting.ini in the folder the name is "default". Writing the key under its section
    // changes the next result, so each call reads the file again.
    EXPECT_EQ(CAlarmSoundPlayer::SoundDeviceSetting(), "default");
    home.Write("Setting.ini", "[Quennet]\r\nAlarm Sound Device=null\r\n");
    EXPECT_EQ(CAlarmSoundPlayer::SoundDeviceSetting(), "null");
}
