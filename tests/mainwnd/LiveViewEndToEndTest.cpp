// The live view end to end: the simulated device on loopback streams to the
// real pipeline threads, the kernel thread draws into the main window under
// the offscreen platform, and the window's commands act on the stream.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginReply.h"
#include "core/session/LoginResource.h"
#include "core/session/LoginThreads.h"
#include "core/session/MainWindowInterface.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "core/stream/PipelineGlue.h"
#include "core/stream/PipelineHooks.h"
#include "core/session/SyncHandles.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/FrameTagReader.h"
#include "mainwnd/LayoutGeometry.h"
#include "platform/MessageBox.h"
#include "sim/DeviceSimulator.h"
#include "sim/TestPicture.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/WidgetTestApp.h"

namespace {

// For the test's length, any message box fails the test (and is answered OK).
class NoBoxExpected {
  public:
    NoBoxExpected()
        : m_previous(platform::SetMessageBoxHandler([](const std::string& text, const std::string&, unsigned) {
              ADD_FAILURE() << "message box: " << text;
              return int(platform::IDOK);
          })) {}
    ~NoBoxExpected() { platform::SetMessageBoxHandler(m_previous); }
    NoBoxExpected(const NoBoxExpected&) = delete;
    NoBoxExpected& operator=(const NoBoxExpected&) = delete;

  private:
    platform::MessageBoxHandler m_previous;
};

// What the core asks of the main window, passed on to the window.
class WindowAdapter : public MainWindowInterface {
  public:
    explicit WindowAdapter(CLumarcDlg& dlg) : m_dlg(dlg) {}
    void SetStatusText(const std::string& text) override { m_dlg.SetStatusText(text); }
    void ClearHeaderText() override { m_dlg.SetHeaderText({}); }
    void ClearAlarmChannelText() override { m_dlg.SetAlarmChannelText({}); }
    void DrawVideoFrame() override { m_dlg.DrawVideoFrame(); }
    void SetToolButtonState(DWORD mask, int image) override {
        m_dlg.m_ToolButtonSet.SetButtonState(mask, BYTE(image));
    }
    void ChangeItemPositionForDeviceModified() override { m_dlg.ChangeItemPositionForDeviceModified(); }
    void RepositionControls() override { m_dlg.RepositionControls(); }
    void InvalidateWindow() override { m_dlg.InvalidateWindow(); }
    void BeginLinkedDeviceRefresh() override {}
    void ApplyLinkedDevices(const LinkedDeviceList&) override {}

  private:
    CLumarcDlg& m_dlg;
};

bool Near(QRgb p, const uint8_t* c) {
    return std::abs(qRed(p) - c[0]) <= 12 && std::abs(qGreen(p) - c[1]) <= 12 &&
           std::abs(qBlue(p) - c[2]) <= 12;
}

// Pumps the window's events until done() or the time-out; runs watch() on every round.
bool PumpUntil(const std::function<bool()>& done, int ms, const std::function<void()>& watch = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        if (watch)
            watch();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Starts the device, builds the system object with the pipeline's threads
// and its process resources, and logs in as the supervisor.
void OpenLoggedInSession(sim::DeviceSimulator& device) {
    std::string error;
    ASSERT_TRUE(device.Start(&error)) << error;
    ASSERT_TRUE(NewSystemObject());
    SetLoginThreadTable(&PipelineLoginThreadTable());
    ASSERT_TRUE(AllocateSystemBuffer());
    InitialSemaphore();
    ASSERT_TRUE(InitProcessResource());
    g_strLocalIPAddress = "127.0.0.1";
    SetServerTarget("127.0.0.1", device.Port());
    CCGIRequest login(CGI_LOGIN);
    login.AddParameter("Username", "admin");
    login.AddParameter("Password", "1234");
    BYTE reply[1024] = {};
    DWORD length = sizeof reply;
    ASSERT_TRUE(QuiloSendCommand(0, login.GetBuffer(), login.GetLength(), nullptr, 0, nullptr, 0, reply,
                                 &length, 15, 15, 0));
    StoreLoginReply(ParseLoginReply(std::string_view(reinterpret_cast<const char*>(reply), length)));
    g_lpApp->str_ProductID = device.Options().model;
    g_lpApp->str_FWVersion = device.State().Firmware();
}

void CloseSession(sim::DeviceSimulator& device) {
    SetPipelineHooks({});
    FreeSystemBuffer();
    ReleaseSemaphoreResource();
    DeleteSystemObject();
    SetLoginThreadTable(nullptr);
    ClearSessionID();
    device.Stop();
}

// The main window of the session, registered as the core's drawing window
// for its lifetime, at the large layout's size.
struct LiveWindow {
    CLumarcDlg dlg;
    WindowAdapter adapter{dlg};
    platform::WindowHandle handle = 0;
    LiveWindow() {
        dlg.m_strSoundDevice = "null";
        handle = platform::RegisterWindow(&dlg);
        g_lpApp->h_MainDialogHandle = handle;
        g_lpApp->lp_MainDialog = &adapter;
        dlg.resize(722, 608);
    }
    ~LiveWindow() {
        platform::UnregisterWindow(handle);
        g_lpApp->lp_MainDialog = nullptr;
        g_lpApp->h_MainDialogHandle = 0;
    }
};

} // namespace

TEST(LiveViewEndToEnd, PicturesCommandsAlarmSoundAndClose) {
    testsupport::TempProgramFolder home;
    // The program folder holds the alarm sound the build ships.
    ASSERT_TRUE(QFile::copy(QUENNET_BIN_DIR "/alarm.wav", QString::fromStdString(home.File("alarm.wav"))));
    const NoBoxExpected noBox;
    sim::SimOptions options;
    options.model = "K87R";
    options.fps = 30;
    options.events.push_back({sim::EventKind::Alarm, 0x0004, 45, 75});
    sim::DeviceSimulator device(options);
    OpenLoggedInSession(device);
    if (HasFatalFailure())
        return;
    App_Struct* app = g_lpApp;
    const QString shots = QString::fromStdString(home.File("shots"));
    const QString records = QString::fromStdString(home.File("records"));
    QDir().mkpath(shots);
    QDir().mkpath(records);
    app->CSettingINI.m_strSnapshotPath = shots.toStdString();
    app->CSettingINI.m_strRecordPath = records.toStdString();
    app->CSettingINI.m_strTriggerWavPath.clear();
    app->CSettingINI.m_bAlarmTriggerRecord = 1; // alarms sound and record
    PipelineHooks hooks;
    hooks.hasDvrDevice = [] { return true; }; // the DVR sounds its alarms
    SetPipelineHooks(hooks);
    ASSERT_TRUE(InitLoginResource());

    {
        LiveWindow live;
        CLumarcDlg& dlg = live.dlg;
        dlg.show();
        SetEvent(app->h_StartToGetJpegImageEvent);

        bool soundStarted = false, soundStoppedAfterStart = false;
        std::shared_ptr<CoreThread> player;
        auto watchSound = [&] {
            if (app->f_AlarmSoundPlaying.load() && app->h_PlayAudioWavThread) {
                soundStarted = true;
                if (!player)
                    player = app->h_PlayAudioWavThread.Get();
            }
            if (soundStarted && !app->f_AlarmSoundPlaying.load())
                soundStoppedAfterStart = true;
        };
        ASSERT_TRUE(PumpUntil([&] { return app->dw_ShownFrames.load() >= 10; }, 20000, watchSound));

        // The picture at the video rectangle: the device's four quadrants.
        const WinRect video = LayoutRow(dlg.LayoutIndex()).rcVideo.ToWinRect();
        const int w = app->w_ImageWidth.load(), h = app->w_ImageHeight.load();
        const int shownH = w >= 640 && 2 * h <= 576 ? 2 * h : h;
        PumpUntil([] { return false; }, 100, watchSound);
        QImage shot = dlg.grab().toImage();
        EXPECT_TRUE(Near(shot.pixel(video.left + 4, video.top + 4), sim::kQuadrantColours[0]));
        EXPECT_TRUE(Near(shot.pixel(video.left + w - 5, video.top + 4), sim::kQuadrantColours[1]));
        EXPECT_TRUE(Near(shot.pixel(video.left + 4, video.top + shownH - 5), sim::kQuadrantColours[2]));
        EXPECT_TRUE(Near(shot.pixel(video.left + w - 5, video.top + shownH - 5), sim::kQuadrantColours[3]));
        // The centre block's grey level follows the frame number.
        const QPoint centre(video.left + w / 2, video.top + shownH / 2);
        const QRgb before = shot.pixel(centre);
        PumpUntil([] { return false; }, 300, watchSound);
        EXPECT_NE(dlg.grab().toImage().pixel(centre), before);

        // The status line shows the rates of the stream.
        ASSERT_TRUE(PumpUntil([&] { return dlg.StatusText().rfind("FR:", 0) == 0; }, 6000, watchSound))
            << dlg.StatusText();

        // SNAPSHOT writes a decodable picture of the drawn size.
        dlg.OnCommand(1004);
        ASSERT_TRUE(PumpUntil([&] { return !QDir(shots).entryList({"*.jpg"}, QDir::Files).isEmpty(); }, 5000,
                              watchSound));
        const QImage snap(shots + "/" + QDir(shots).entryList({"*.jpg"}, QDir::Files)[0]);
        EXPECT_EQ(snap.size(), QSize(w, shownH));

        // RECORD starts and stops a recording file.
        dlg.OnCommand(1005);
        EXPECT_TRUE(
            PumpUntil([&] { return app->m_UserRecord.m_fUserRecording.load() != FALSE; }, 3000, watchSound));
        PumpUntil([] { return false; }, 600, watchSound);
        dlg.OnCommand(1005);
        EXPECT_FALSE(app->m_UserRecord.m_fUserRecording.load());
        const QFileInfoList qnt = QDir(records).entryInfoList({"USER_MJPEG_*.qnt"}, QDir::Files);
        ASSERT_EQ(qnt.size(), 1);
        EXPECT_GT(qnt[0].size(), 80);

        // The alarm of frames 45 to 75 started the sound and its end stopped it.
        EXPECT_TRUE(PumpUntil([&] { return soundStoppedAfterStart; }, 8000, watchSound));
        EXPECT_TRUE(soundStarted);
        EXPECT_FALSE(app->h_PlayAudioWavThread);
        // The shipped sound opened ALSA's "null" device and played until the stop.
        ASSERT_TRUE(player);
        EXPECT_TRUE(player->WaitFinished(5000));
        EXPECT_EQ(player->ExitCode(), 0u);
        ASSERT_TRUE(app->m_AlarmWave.m_lpWavePlay);
        EXPECT_EQ(app->m_AlarmWave.m_lpWavePlay->wfx.wFormatTag, 1); // PCM
        EXPECT_GE(app->m_AlarmWave.m_lpWavePlay->dwSize, 8000u);

        // Closing ends the session and writes "Setting.ini".
        EXPECT_TRUE(dlg.DestroyWindow());
        EXPECT_FALSE(app->h_Process_KernelMessageThread);
        EXPECT_TRUE(home.Exists("Setting.ini"));
    }
    CloseSession(device);
}

TEST(LiveViewEndToEnd, TheInitialisedWindowFollowsAResolutionSwitch) {
    testsupport::TempProgramFolder home;
    QFile::link(QString(QUENNET_BIN_DIR) + "/BMP", QString::fromStdString(home.File("BMP")));
    const NoBoxExpected noBox;
    sim::SimOptions options;
    options.model = "K87R";
    options.fps = 30;
    sim::DeviceSimulator device(options);
    OpenLoggedInSession(device);
    if (HasFatalFailure())
        return;
    App_Struct* app = g_lpApp;
    app->CSettingINI.m_iImageResolution = 1; // the small picture first
    ASSERT_TRUE(InitLoginResource());
    {
        CLumarcDlg dlg;
        ASSERT_TRUE(dlg.OnInitDialog());
        // The video-mode mapper's layout switch, as the window hands it to the pipeline.
        PipelineHooks hooks = GetPipelineHooks();
        if (!hooks.switchSkin)
            hooks.switchSkin = [&dlg](SkinSwitch skin) {
                switch (skin) {
                case SkinSwitch::NVga:
                    dlg.SwitchLayoutNVga();
                    break;
                case SkinSwitch::NQvga:
                    dlg.SwitchLayoutNQvga();
                    break;
                case SkinSwitch::PVga:
                    dlg.SwitchLayoutPVga();
                    break;
                case SkinSwitch::PQvga:
                    dlg.SwitchLayoutPQvga();
                    break;
                case SkinSwitch::None:
                    break;
                }
            };
        SetPipelineHooks(hooks);
        dlg.show();
        ASSERT_TRUE(PumpUntil([&] { return app->dw_ShownFrames.load() >= 5; }, 20000));
        ASSERT_TRUE(PumpUntil([&] { return dlg.width() == 370; }, 5000)) << dlg.width();
        dlg.OnCommand(1007);
        EXPECT_EQ(app->CSettingINI.m_iImageResolution, 0);
        EXPECT_TRUE(PumpUntil([&] { return dlg.width() == 722 && app->w_ImageWidth.load() == 640; }, 10000))
            << "window " << dlg.width() << " picture " << app->w_ImageWidth.load() << " layout "
            << app->w_LayoutIndex.load();
        // The picture is drawn doubled into the large layout's video rectangle.
        ASSERT_TRUE(PumpUntil([&] { return dlg.VideoDrawer().Render().Newest().height() == 456; }, 5000));
        EXPECT_TRUE(dlg.DestroyWindow());
        EXPECT_TRUE(home.Exists("Setting.ini"));
    }
    CloseSession(device);
}

// The device stops sending in the middle of a picture and keeps the
// connection. The status line must not go on claiming the old rates: once no
// picture has come for longer than the statistics period it reads zero in the
// same formats, and a real rate comes back only with new pictures, after the
// stream is lost and the session is signed in again.
TEST(LiveViewEndToEnd, AStalledStreamShowsZeroRatesUntilPicturesReturn) {
    testsupport::TempProgramFolder home;
    QFile::link(QString(QUENNET_BIN_DIR) + "/BMP", QString::fromStdString(home.File("BMP")));
    std::mutex boxLock;
    std::vector<std::string> boxes;
    auto previousBox =
        platform::SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
            std::lock_guard<std::mutex> lock(boxLock);
            boxes.push_back(text);
            return int(platform::IDOK);
        });
    constexpr uint32_t kStallFrame = 150; // six seconds of pictures first
    sim::SimOptions options;
    options.model = "K87R";
    options.fps = 25;
    options.stallSeconds = 10; // then the device drops the connection
    options.faults = {{"stream", sim::FaultKind::Stall, 2000, kStallFrame}};
    sim::DeviceSimulator device(options);
    OpenLoggedInSession(device);
    if (HasFatalFailure())
        return;
    App_Struct* app = g_lpApp;
    app->CSettingINI.m_strUserName = "admin"; // the sign-in after the stream is lost
    app->CSettingINI.m_strUserPassword = "1234";
    ASSERT_TRUE(InitLoginResource());
    const std::string zero = "FR:0.00 fps DR:0 kbps ";
    auto isRealRate = [&](const std::string& status) {
        return status.rfind("FR:", 0) == 0 && status != zero;
    };
    {
        CLumarcDlg dlg;
        ASSERT_TRUE(dlg.OnInitDialog());
        dlg.show();
        // The stream runs: the status line shows its rates.
        ASSERT_TRUE(PumpUntil([&] { return isRealRate(dlg.StatusText()); }, 30000)) << dlg.StatusText();
        EXPECT_LT(device.FramesSent(), kStallFrame) << "the rates must show before the stall";
        const std::string before = dlg.StatusText();
        EXPECT_NE(before.find(" fps DR:"), std::string::npos) << before;

        // The picture stops arriving part-way: within a few periods the
        // status line shows the rates at zero, not the last rates.
        ASSERT_TRUE(PumpUntil([&] { return device.FramesSent() >= kStallFrame; }, 30000));
        ASSERT_TRUE(PumpUntil([&] { return dlg.StatusText() == zero; }, 8000))
            << "still shows \"" << dlg.StatusText() << "\" (it showed \"" << before << "\")";
        const uint64_t sentAtStall = device.FramesSent();
        EXPECT_EQ(sentAtStall, kStallFrame);
        device.SetFaults({}); // the next stream runs without a stall

        // The device drops the stalled connection; the session is signed in
        // again and a real rate returns, but only with new pictures.
        std::vector<std::string> seen{zero};
        uint64_t sentWhenRateBack = 0;
        ASSERT_TRUE(PumpUntil(
            [&] {
                const std::string status = dlg.StatusText();
                if (status != seen.back())
                    seen.push_back(status);
                if (isRealRate(status)) {
                    sentWhenRateBack = device.FramesSent();
                    return true;
                }
                return false;
            },
            60000))
            << "last status \"" << dlg.StatusText() << "\"";
        EXPECT_GT(sentWhenRateBack, sentAtStall);
        EXPECT_NE(std::find(seen.begin(), seen.end(), "Start login"), seen.end())
            << "the sign-in shows its own status in between";
        EXPECT_TRUE(dlg.DestroyWindow());
    }
    CloseSession(device);
    platform::SetMessageBoxHandler(previousBox);
    std::lock_guard<std::mutex> lock(boxLock);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The stall check corrects stale rates only. A status line that shows a text
// without rates (put there by the stream, the sign-in, the drawing or the
// operator's disconnect) keeps it after the pictures have stopped for longer
// than the statistics period.
TEST(LiveViewEndToEnd, AStatusTextWithoutRatesOutlastsAStall) {
    testsupport::TempProgramFolder home;
    QFile::link(QString(QUENNET_BIN_DIR) + "/BMP", QString::fromStdString(home.File("BMP")));
    const NoBoxExpected noBox;
    constexpr uint32_t kStallFrame = 100; // four seconds of pictures first
    // Well past the stall period, within the stream's read time-out.
    constexpr int kAfterStallMs = 2500;
    sim::SimOptions options;
    options.model = "K87R";
    options.fps = 25;
    options.stallSeconds = 60; // the connection stays quiet for the whole test
    options.faults = {{"stream", sim::FaultKind::Stall, 2000, kStallFrame}};
    sim::DeviceSimulator device(options);
    OpenLoggedInSession(device);
    if (HasFatalFailure())
        return;
    App_Struct* app = g_lpApp;
    ASSERT_TRUE(InitLoginResource());
    {
        CLumarcDlg dlg;
        ASSERT_TRUE(dlg.OnInitDialog());
        dlg.show();
        // The rates show; then the pictures stop, and the check shows them at zero.
        ASSERT_TRUE(PumpUntil([&] { return dlg.StatusText().rfind("FR:", 0) == 0; }, 30000))
            << dlg.StatusText();
        ASSERT_TRUE(PumpUntil([&] { return device.FramesSent() >= kStallFrame; }, 30000));
        ASSERT_TRUE(PumpUntil([&] { return dlg.StatusText() == "FR:0.00 fps DR:0 kbps "; }, 8000))
            << dlg.StatusText();

        // Texts the core puts on the status line, through its window interface.
        const char* const texts[] = {"Network backup,stop video!!", "Create connection is time out",
                                     "Video Loss!"};
        for (const char* text : texts) {
            MainWindowInterface* window = app->lp_MainDialog.load();
            ASSERT_NE(window, nullptr);
            window->SetStatusText(text);
            PumpUntil([] { return false; }, kAfterStallMs);
            EXPECT_EQ(dlg.StatusText(), text);
        }
        // The operator disconnects.
        dlg.OnCommand(1002);
        PumpUntil([] { return false; }, kAfterStallMs);
        EXPECT_EQ(dlg.StatusText(), "DISCONNECT!!");
        EXPECT_TRUE(dlg.DestroyWindow());
    }
    CloseSession(device);
}

namespace {

using mainwndtest::FrameTagReading;
using mainwndtest::ReadFrameTags;

enum class DrawPath { Normal, FullScreen, Cross };

struct WholePictureCase {
    const char* model;
    int fps; // 60: as fast as the simulated device sends
    DrawPath path;
    QSize picture; // the picture as drawn (a field doubled)
};

// The picture as the window holds it for the screen: the window's backing
// store, where every paint lands before it is flushed (read in place, on the
// interface thread, between paints).
const QImage& PaintedWindow(CLumarcDlg& dlg) {
    static const QImage none;
    QBackingStore* store = dlg.backingStore();
    auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    return image ? *image : none;
}

// A grabbed or snapshot picture: bottom-up rows of blue, green, red bytes.
QImage FromBottomUpBgr(const BYTE* data, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const BYTE* row = data + size_t(h - 1 - y) * size_t(w) * 3;
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return image;
}

} // namespace

// Pictures whose every band of rows tells its frame go through the whole
// pipeline (receiver, compose, show, kernel thread, render, paint) at 30
// pictures a second and as fast as they come, on every drawing path: each
// picture the window paints, each snapshot file and each frame grab must be
// one frame whole, many pictures in a row.
TEST(LiveViewEndToEnd, EveryShownSavedAndGrabbedPictureIsOneFrameWhole) {
    const WholePictureCase cases[] = {
        {"K40T", 30, DrawPath::Normal, {640, 480}},     {"K40T", 60, DrawPath::Normal, {640, 480}},
        {"K87R", 30, DrawPath::Normal, {640, 456}},     {"K87R", 60, DrawPath::Normal, {640, 456}},
        {"K40T", 30, DrawPath::FullScreen, {800, 600}}, {"K32R", 60, DrawPath::FullScreen, {800, 600}},
        {"K40T", 60, DrawPath::Cross, {640, 480}},      {"K87R", 30, DrawPath::Cross, {640, 456}},
    };
    const NoBoxExpected noBox;
    for (const WholePictureCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " at " + std::to_string(c.fps) + " pictures/s, path " +
                     std::to_string(int(c.path)));
        testsupport::TempProgramFolder home;
        sim::SimOptions options;
        options.model = c.model;
        options.fps = c.fps;
        options.naturalPictures = true;
        sim::DeviceSimulator device(options);
        OpenLoggedInSession(device);
        if (HasFatalFailure())
            break;
        App_Struct* app = g_lpApp;
        const QString shots = QString::fromStdString(home.File("shots"));
        QDir().mkpath(shots);
        app->CSettingINI.m_strSnapshotPath = shots.toStdString();
        app->CSettingINI.m_iImageResolution = 0; // the large picture
        ASSERT_TRUE(InitLoginResource());
        {
            LiveWindow live;
            CLumarcDlg& dlg = live.dlg;
            dlg.m_rcFullScreen = QRect(0, 0, 800, 600);
            dlg.show();
            if (c.path == DrawPath::FullScreen)
                dlg.OnCommand(8201);
            if (c.path == DrawPath::Cross) {
                app->b_MouseMode = 2;
                app->w_HotPointMarkX = WORD(c.picture.width() / 2);
                app->w_HotPointMarkY = WORD(c.picture.height() / 2);
                app->w_HotPointMarkCount = 60000;
            }
            SetEvent(app->h_StartToGetJpegImageEvent);
            ASSERT_TRUE(PumpUntil([&] { return app->dw_ShownFrames.load() >= 3; }, 20000));
            ASSERT_TRUE(PumpUntil(
                [&] { return dlg.VideoDrawer().Render().Newest().size() == c.picture; }, 5000))
                << "drawn " << dlg.VideoDrawer().Render().Newest().width() << "x"
                << dlg.VideoDrawer().Render().Newest().height();
            const WinRect video = LayoutRow(dlg.LayoutIndex()).rcVideo.ToWinRect();
            const QRect shown = c.path == DrawPath::FullScreen ? QRect(QPoint(0, 0), c.picture)
                                                               : QRect(QPoint(video.left, video.top), c.picture);
            const double stripe = c.path == DrawPath::FullScreen
                                      ? double(sim::kFrameTagWidth) * c.picture.width() / app->w_ShowWidth.load()
                                      : sim::kFrameTagWidth;

            // What the window paints, read after every turn of its event loop.
            int painted = 0, grabs = 0, snapshots = 0;
            std::set<int> framesSeen;
            const DWORD start = app->dw_ShownFrames.load();
            auto checkPainted = [&] {
                const FrameTagReading r = ReadFrameTags(PaintedWindow(dlg), shown, stripe);
                EXPECT_TRUE(r.Whole()) << "painted picture " << painted << ": " << r.Describe();
                framesSeen.insert(r.tags.begin(), r.tags.end());
                ++painted;
            };
            for (int round = 0; round < 12; ++round) {
                PumpUntil([] { return false; }, 80, checkPainted);
                // A frame grab, answered with the picture drawn next.
                app->f_GrabRequest = TRUE;
                ASSERT_TRUE(PumpUntil([&] { return WaitForHandle(app->h_GrabDoneSem, 0) == platform::WAIT_OBJECT_0; },
                                      5000, checkPainted));
                const QImage grab = FromBottomUpBgr(app->lp_GrabBuffer.get(), app->w_GrabWidth.load(),
                                                    app->w_GrabHeight.load());
                const FrameTagReading g = ReadFrameTags(grab, grab.rect());
                EXPECT_TRUE(g.Whole()) << "grab " << grabs << ": " << g.Describe();
                ++grabs;
                // A snapshot of the picture drawn next, as written to its file.
                dlg.OnCommand(1004);
                ASSERT_TRUE(PumpUntil([&] { return !QDir(shots).entryList({"*.jpg"}, QDir::Files).isEmpty(); },
                                      5000, checkPainted));
                for (const QString& name : QDir(shots).entryList({"*.jpg"}, QDir::Files)) {
                    const QImage snap(shots + "/" + name);
                    const FrameTagReading r = ReadFrameTags(snap, snap.rect());
                    EXPECT_TRUE(r.Whole()) << "snapshot " << snapshots << ": " << r.Describe();
                    ++snapshots;
                    QFile::remove(shots + "/" + name);
                }
            }
            EXPECT_GE(app->dw_ShownFrames.load() - start, 30u);
            EXPECT_GE(painted, 30); // turns of the event loop, each after the paints it ran
            EXPECT_GE(framesSeen.size(), 8u) << "the pictures must move on while they are checked";
            EXPECT_TRUE(dlg.DestroyWindow());
        }
        CloseSession(device);
    }
}
