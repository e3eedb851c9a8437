// The picture pipeline end to end: the real receiver, compose and show
// threads, the kernel channel and the recorders against the simulated device.
#include "core/CoreTestSupport.h"
#include "core/QntFileChecker.h"

#include "core/net/CBlockingSocket.h"
#include "core/record/AlarmDataFile.h"
#include "core/record/SystemConfig.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/LoginThreads.h"
#include "core/session/SessionGlobals.h"
#include "core/session/WindowMessages.h"
#include "core/stream/JpegFrame.h"
#include "core/stream/SaveSnapshotFile.h"
#include "core/stream/StreamThreads.h"
#include "sim/DeviceSimulator.h"
#include "sim/ModelProfile.h"
#include "sim/TestPicture.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <thread>

using namespace coretest;

namespace {

bool WaitUntil(const std::function<bool()>& cond, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A GET on its own connection; the body after the blank line.
std::string HttpGet(uint16_t port, const std::string& target) {
    CBlockingSocket s;
    s.Create(SOCK_STREAM);
    s.Connect(CSocketAddress("127.0.0.1", port), 5);
    const std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    s.SendAll(req.data(), int(req.size()), 5);
    std::string reply;
    char buf[4096];
    for (;;) {
        const int n = s.Receive(buf, sizeof buf, 5);
        if (n <= 0)
            break;
        reply.append(buf, size_t(n));
        const size_t head = reply.find("\r\n\r\n");
        const size_t lenAt = reply.find("Content-Length: ");
        if (head != std::string::npos && lenAt != std::string::npos &&
            reply.size() >= head + 4 + std::stoul(reply.substr(lenAt + 16)))
            break;
    }
    const size_t head = reply.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : reply.substr(head + 4);
}

std::string Value(const std::string& text, const std::string& key) {
    const size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size() + 1;
    return text.substr(from, text.find(';', from) - from);
}

// Stands in for the main window's drawing: checks each picture while the
// slot is held, saves one snapshot, then reports the drawing finished.
class CheckingMainWindow : public FakeMainWindow {
  public:
    void DrawVideoFrame() override {
        const BYTE* picture = g_lpApp->lp_ShowPicture.load();
        const WORD w = g_lpApp->w_ShowWidth.load(), h = g_lpApp->w_ShowHeight.load();
        {
            std::lock_guard<std::mutex> lock(m);
            sizes.emplace_back(w, h);
            // Top-down rows of B, G, R, 0xFF: the first row is the top of
            // the picture, red on the left.
            const BYTE* top = picture;
            if (top[2] > 150 && top[0] < 100)
                ++redTopLeft;
            if (top[0] == 0 && top[1] == 0 && top[2] == 0 && g_lpApp->f_VideoLoss.load())
                ++blackVideoLoss;
            if (holdMs > 0) {
                // The natural picture's frame marker, read when the drawing
                // starts and again when it ends: the slot must not change
                // under the drawing while the next picture is decoded.
                const int row = sim::kFrameMarkerSize / 2, column = sim::kFrameMarkerSize / 2;
                auto mark = [&] { return (picture[(size_t(row) * w + column) * 4 + 1] / 16) % 16; };
                const int first = mark();
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                marks.push_back(first);
                if (mark() != first)
                    ++changedWhileDrawn;
            }
            if (wantSnapshot && snapshotPath.empty()) {
                std::string folder = snapshotFolder;
                std::vector<BYTE> bgr(size_t(w) * h * 3);
                ScreenToBottomUpBgr(picture, w, h, bgr.data());
                SaveSnapshotFile(folder, bgr.data(), w, h, TRUE, &snapshotPath);
                snapshotSize = {w, h};
            }
        }
        FakeMainWindow::DrawVideoFrame();
    }
    std::mutex m;
    std::vector<std::pair<WORD, WORD>> sizes;
    int redTopLeft = 0;
    int blackVideoLoss = 0;
    int holdMs = 0;         // draw this slowly, noting the frame markers
    std::vector<int> marks; // natural pictures: frame number modulo 16 of each picture drawn
    int changedWhileDrawn = 0;
    bool wantSnapshot = false;
    std::string snapshotFolder, snapshotPath;
    std::pair<WORD, WORD> snapshotSize;
};

class PipelineEndToEnd : public ::testing::Test {
  protected:
    void Start(const std::string& model, bool newHeader, std::vector<sim::StreamEvent> events = {},
               std::vector<sim::FaultSpec> faults = {}, int fps = 60, bool startStream = true,
               bool natural = false) {
        sim::SimOptions o;
        o.model = model;
        o.fps = fps;
        o.naturalPictures = natural;
        o.events = std::move(events);
        o.faults = std::move(faults);
        o.stallSeconds = 30;
        device = std::make_unique<sim::DeviceSimulator>(o);
        std::string error;
        ASSERT_TRUE(device->Start(&error)) << error;
        g_strLocalIPAddress = "127.0.0.1";
        SetServerTarget("127.0.0.1", device->Port());
        app->str_ProductID = model;
        app->CSettingINI.m_strUserName = "admin";
        app->CSettingINI.m_strUserPassword = "1234";
        app->CSettingINI.m_strRecordPath = home.Path() + "/rec";
        QDir().mkpath(QString::fromStdString(app->CSettingINI.m_strRecordPath));
        app->CSettingINI.m_bAlarmTriggerRecord = 1;

        const std::string login = HttpGet(device->Port(), "/Login.cgi?Username=admin&Password=1234");
        const std::string id = Value(login, "Session-ID");
        ASSERT_FALSE(id.empty()) << login;
        SetSessionID(id);
        HttpGet(device->Port(),
                std::string("/Getdeviceinfo.cgi?CH=2&NEWHR=") + (newHeader ? "1" : "0") + "&Cookie=" + id);
        app->m_RTPH_Struct.fNewHeader = newHeader ? 1 : 0;
        app->m_VideoMode.InitVideoMode();

        main.snapshotFolder = home.Path();
        app->lp_MainDialog = &main;
        app->h_MainDialogHandle = window.Handle();
        ASSERT_TRUE(InitProcessResource());
        ASSERT_TRUE(InitLoginResource());
        if (startStream)
            SetEvent(app->h_StartToGetJpegImageEvent);
    }
    void TearDown() override {
        ExitLoginResource();
        ExitProcessResource();
        app->lp_MainDialog = nullptr;
        if (device)
            device->Stop();
        g_iStreamReadTimeout = 20;
    }
    bool WaitDraws(int n, int ms = 20000) {
        return WaitUntil([&] { return main.draws.load() >= n; }, ms);
    }
    sim::PictureSize ExpectedSize(int resolution = 0) const {
        return sim::PictureSizeFor(device->Profile(), 0, resolution);
    }
    std::vector<std::string> Files(const std::string& folder, const char* prefix) const {
        std::vector<std::string> out;
        for (const QString& n :
             QDir(QString::fromStdString(folder)).entryList({QString(prefix) + "*"}, QDir::Files, QDir::Name))
            out.push_back(folder + "/" + n.toStdString());
        return out;
    }

    testsupport::TempProgramFolder home;
    SystemObjectScope app;
    MessageRecorder window;
    CheckingMainWindow main;
    std::unique_ptr<sim::DeviceSimulator> device;
};

// Each header format in a session of its own, so that nothing of one
// session's tear-down reaches the other's checks.
class PipelineHeaderFormats : public PipelineEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(PipelineHeaderFormats, FramesArriveDecoded) {
    const bool newHeader = GetParam();
    Start("K87R", newHeader);
    ASSERT_TRUE(WaitDraws(30));
    const sim::PictureSize size = ExpectedSize();
    {
        std::lock_guard<std::mutex> lock(main.m);
        for (const auto& [w, h] : main.sizes) {
            EXPECT_EQ(w, size.width);
            EXPECT_EQ(h, size.height);
        }
        EXPECT_EQ(main.redTopLeft, int(main.sizes.size()));
    }
    const RTPH_FrameBlock last = app->m_RTPH_Struct.PublishedFrame();
    EXPECT_EQ(last.bChannel, 2);
    EXPECT_GT(last.dwFrameLength, 0u);
    EXPECT_GE(app->dw_ShownFrames.load(), 30u);
    EXPECT_GT(app->dw_ReceivedBytes.load(), 30u * 1000u);
    EXPECT_TRUE(app->f_VideoRunning.load());
    EXPECT_EQ(main.Count("tool:1:1"), 0); // the stream was never lost
}

INSTANTIATE_TEST_SUITE_P(BothFormats, PipelineHeaderFormats, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NewHeader" : "OldHeader";
                         });

TEST_F(PipelineEndToEnd, PicturesAreDrawnInArrivalOrderWhileTheNextIsDecoded) {
    // The drawing is slower than the stream: the compose thread fills the
    // other slot while each picture is drawn, and waits for it to come back.
    main.holdMs = 25;
    Start("K87R", false, {}, {}, 60, true, true);
    ASSERT_TRUE(WaitDraws(40));
    std::lock_guard<std::mutex> lock(main.m);
    ASSERT_GE(main.marks.size(), 40u);
    // Every frame is drawn (the stream waits for a free slot), one after the other.
    for (size_t i = 1; i < main.marks.size(); ++i)
        ASSERT_EQ(main.marks[i], (main.marks[i - 1] + 1) % 16) << "picture " << i;
    EXPECT_EQ(main.changedWhileDrawn, 0);
}

TEST_F(PipelineEndToEnd, JunkApp0AndOversizedFramesAreSurvived) {
    Start("K87R", false, {},
          {{"stream", sim::FaultKind::Junk, 0, 5},
           {"stream", sim::FaultKind::App0Jpeg, 0, 9},
           {"stream", sim::FaultKind::Oversize, 0, 14},
           {"stream", sim::FaultKind::Split, 0, 18}});
    ASSERT_TRUE(WaitDraws(40));
    EXPECT_EQ(main.Count("tool:1:1"), 0);
    EXPECT_GE(device->FramesSent(), 40u);
}

TEST_F(PipelineEndToEnd, AStallEndsTheSessionWithRequestOne) {
    g_iStreamReadTimeout = 1;
    Start("K87R", true, {}, {{"stream", sim::FaultKind::Stall, 0, 10}});
    ASSERT_TRUE(WaitDraws(5));
    ASSERT_TRUE(WaitUntil([&] { return main.Count("tool:1:1") >= 1; }, 15000));
}

// A device that takes no stream connection: the receiver keeps the connect
// error as its last error and asks for a new login.
TEST_F(PipelineEndToEnd, AStreamThatCannotConnectLeavesTheConnectError) {
    g_dwStreamError = 0;
    Start("K87R", false, {}, {}, 60, false);
    const WORD port = device->Port();
    device->Stop(); // logged in; now the port answers no more
    SetServerTarget("127.0.0.1", port);
    SetEvent(app->h_StartToGetJpegImageEvent);
    ASSERT_TRUE(WaitUntil([&] { return main.Count("tool:1:1") >= 1; }, 15000));
    EXPECT_EQ(GetStreamError(), kStreamErrorConnect);
    EXPECT_EQ(main.draws.load(), 0);
}

TEST_F(PipelineEndToEnd, AResetWakesAReadBlockedOnAStalledStream) {
    Start("K87R", false, {}, {{"stream", sim::FaultKind::Stall, 0, 3}});
    ASSERT_TRUE(WaitDraws(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the receiver now waits in a read
    auto feedback = app->h_FeedBackForNotifyResetEvent.Get();
    ASSERT_TRUE(SetEvent(app->h_NotifyGetJPEGImageThreadResetEvent));
    // The read would wait 20 s; the reset wakes it and the receiver answers.
    EXPECT_EQ(platform::WaitForSingle(feedback.get(), 5000), platform::WAIT_OBJECT_0);
    EXPECT_FALSE(app->f_Connected.load());
    EXPECT_EQ(main.Count("tool:1:1"), 0); // a reset is quiet: no request 1
}

TEST_F(PipelineEndToEnd, ASizeChangeFollowsTheVideoMode) {
    Start("K87R", false, {}, {{"stream", sim::FaultKind::SizeChange, 0, 10}});
    ASSERT_TRUE(WaitDraws(25));
    const sim::PictureSize small = ExpectedSize(1);
    ASSERT_TRUE(WaitUntil([&] { return app->w_ImageWidth.load() == small.width; }, 5000));
    EXPECT_EQ(app->b_ResolutionIndex.load(), 1);
    EXPECT_EQ(app->w_LayoutIndex.load(), 1);
    EXPECT_GE(main.Count("relayout"), 1);
}

TEST_F(PipelineEndToEnd, VideoLossFramesShowABlackPictureOfTheModeSize) {
    // Channel 2 loses its video for frames 10 to 20.
    Start("K87R", true, {{sim::EventKind::VideoLoss, 0x2, 10, 20}});
    ASSERT_TRUE(WaitDraws(30));
    std::lock_guard<std::mutex> lock(main.m);
    EXPECT_GE(main.blackVideoLoss, 5);
    EXPECT_GE(main.redTopLeft, 15);
    for (const auto& [w, h] : main.sizes) {
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 228);
    }
}

TEST_F(PipelineEndToEnd, ASnapshotDecodesBackToItsSize) {
    main.wantSnapshot = true;
    Start("K32R", false);
    ASSERT_TRUE(WaitDraws(3));
    std::string path;
    std::pair<WORD, WORD> size;
    {
        std::lock_guard<std::mutex> lock(main.m);
        path = main.snapshotPath;
        size = main.snapshotSize;
    }
    ASSERT_FALSE(path.empty());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, &bytes));
    std::vector<BYTE> picture(kPictureBufferBytes);
    WORD w = 0, h = 0;
    ASSERT_TRUE(DecodeJpegFrame(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()),
                                picture.data(), &w, &h));
    EXPECT_EQ(w, size.first);
    EXPECT_EQ(h, size.second);
}

// An alarm of frames 30 to 60, with what the stream does meanwhile.
struct AlarmRoad {
    const char* name;
    std::vector<sim::FaultSpec> faults;
    friend void PrintTo(const AlarmRoad& road, std::ostream* out) { *out << road.name; }
};

class PipelineAlarmRecording : public PipelineEndToEnd, public ::testing::WithParamInterface<AlarmRoad> {};

// The alarm starts the sound and one recording, and its end stops both: one
// checked file with the pre-alarm frames first, and one alarm-list item.
TEST_P(PipelineAlarmRecording, MakesOneCheckedRecordingAndItsIndexItem) {
    Start("K32R", true, {{sim::EventKind::Alarm, 0x1, 30, 60}}, GetParam().faults);
    ASSERT_TRUE(window.WaitFor(WM_POSTALARMAUDIO, 15000));
    ASSERT_TRUE(WaitUntil(
        [&] {
            window.Pump(1);
            for (const auto& m : window.Messages(WM_POSTALARMAUDIO))
                if (m.lParam == 2)
                    return true;
            return false;
        },
        15000));
    EXPECT_EQ(window.Messages(WM_POSTALARMAUDIO).front().lParam, 0);
    ASSERT_TRUE(WaitUntil([&] { return !app->m_AlarmRecord.m_fFileOpen.load(); }, 5000));
    // The frames carried the device's channel and clock all along.
    const RTPH_FrameBlock last = app->m_RTPH_Struct.PublishedFrame();
    EXPECT_EQ(last.bCurrentChannel, 2);
    {
        std::lock_guard<std::mutex> lock(app->m_DeviceTimeLock);
        EXPECT_GE(app->st_DeviceTime.wYear, 2000);
    }

    const auto files = Files(app->CSettingINI.m_strRecordPath, "ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 1u);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(files[0], &bytes));
    const qntcheck::Result r = qntcheck::Check(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.address[0], 127);
    ASSERT_GE(r.records.size(), 21u);
    // The first 20 records are the pre-alarm frames: pictures of the stream, oldest first.
    const sim::PictureSize size = ExpectedSize();
    for (size_t i = 0; i < 20; ++i) {
        std::vector<BYTE> picture(kPictureBufferBytes);
        WORD w = 0, h = 0;
        ASSERT_TRUE(DecodeJpegFrame(reinterpret_cast<const BYTE*>(r.records[i].payload.data()),
                                    DWORD(r.records[i].payload.size()), picture.data(), &w, &h));
        EXPECT_EQ(w, size.width);
        EXPECT_EQ(r.records[i].width, size.width);
        // Oldest first; two frames taken in the same tick share a stamp.
        if (i > 0) {
            EXPECT_GE(r.records[i].timeStamp, r.records[i - 1].timeStamp);
        }
    }
    std::string index;
    ASSERT_TRUE(ReadWholeFile(SystemConfig::AlarmDataPath(), &index));
    const ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(index.data()), index.size()});
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_EQ(std::string(f.items[0].szRecordFile), files[0]);
    EXPECT_EQ(f.items[0].dwFrameCount, r.records.size());
    EXPECT_STREQ(f.items[0].strSourceIP, "127.0.0.1");
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PipelineAlarmRecording,
    ::testing::Values(AlarmRoad{"PlainStream", {}},
                      // A burst of junk in the middle of the alarm is a rejected header, not an alarm end.
                      AlarmRoad{"JunkDuringTheAlarm", {{"stream", sim::FaultKind::Junk, 0, 45}}},
                      // Flag 0x2000 without its extension byte 0x32: the extension takes no bytes.
                      AlarmRoad{"ExtensionFlagWithoutExtension", {{"stream", sim::FaultKind::BareExtension, 0, 0}}}),
    [](const ::testing::TestParamInfo<AlarmRoad>& info) { return info.param.name; });

// An alarm over the stream while the alarm index in the program folder is
// damaged: the index is kept aside as it was, the operator is told so in the
// main window's message path, and a new index lists the recording.
TEST_F(PipelineEndToEnd, AnAlarmOverADamagedIndexKeepsItAsideAndListsTheRecording) {
    testsupport::MessageBoxRecorder boxes;
    const std::string damaged = std::string("\x11\x22\x03\x00", 4) + std::string(500, 'z');
    home.Write("AlarmData.dat", damaged);
    Start("K32R", true, {{sim::EventKind::Alarm, 0x1, 30, 60}});
    // The alarm's end stops its sound (2) and its recording.
    ASSERT_TRUE(WaitUntil(
        [&] {
            window.Pump(1);
            for (const auto& m : window.Messages(WM_POSTALARMAUDIO))
                if (m.lParam == 2)
                    return true;
            return false;
        },
        15000));
    ASSERT_TRUE(WaitUntil([&] { return !app->m_AlarmRecord.m_fFileOpen.load(); }, 5000));
    const std::string index = SystemConfig::AlarmDataPath();
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The alarm index " + index + " was damaged. It was kept as " + index +
                                       ".damaged and a new alarm index was started."});
    EXPECT_EQ(home.Read("AlarmData.dat.damaged"), damaged);
    const auto files = Files(app->CSettingINI.m_strRecordPath, "ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 1u);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(index, &bytes));
    const ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_TRUE(f.exactSize);
    EXPECT_EQ(std::string(f.items[0].szRecordFile), files[0]);
}

} // namespace
