// The live view's cost in the real window, against bare decoding of the same
// pictures measured in the same run:
//   cost     process CPU time per shown picture / CPU time of one bare decode
//            (goal: at most 1.5);
//   latency  from the device's last byte of a frame to the end of the paint
//            that shows it: median (goal: at most bare decode + 3 ms) and
//            99th percentile (goal: under one picture interval, 33 ms).
// The device is the simulator streaming natural pictures at 30 per second in
// a child process of its own, so the process CPU time counts the client only.
// The window is the real main window, painted on the display (run it under
// Xvfb when there is none: bench/run_live_view_bench.sh does) or, without a
// display, on Qt's offscreen platform.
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
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/LayoutGeometry.h"
#include "mainwnd/MainWindowAdapter.h"
#include "platform/WindowMessage.h"
#include "sim/DeviceSimulator.h"
#include "sim/LiveStream.h"
#include "sim/TestPicture.h"

#include <QApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Case {
    const char* shown; // the picture as the window shows it
    const char* model;
    int videoMode;
    int width, height; // the decoded field
};
constexpr Case kCases[] = {
    {"640x456 (640x228)", "K87R", 0, 640, 228},
    {"704x480 (704x240)", "K32R", 0, 704, 240},
    {"704x576 (704x288)", "K32R", 1, 704, 288},
};
constexpr int kCaseCount = int(sizeof kCases / sizeof kCases[0]);
constexpr int kFps = 30;
constexpr int kRing = 64;

int64_t NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double CpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What a simulator child tells the bench: when each frame's last byte went out.
struct SentTimes {
    std::atomic<int64_t> ns[kRing];
    std::atomic<uint32_t> frame[kRing];
};

uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Runs a simulator in a child process until the bench ends it.
pid_t StartDevice(const Case& c, uint16_t port, SentTimes* sent) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    sim::SimOptions o;
    o.port = port;
    o.model = c.model;
    o.videoMode = c.videoMode;
    o.fps = kFps;
    o.naturalPictures = true;
    o.frameSent = [sent](uint32_t frame) {
        sent->ns[frame % kRing] = NowNs();
        sent->frame[frame % kRing] = frame;
    };
    sim::DeviceSimulator device(o);
    std::string error;
    if (!device.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        ::_exit(1);
    }
    while (::getppid() != 1)
        ::pause();
    ::_exit(0);
}

// The real main window; each paint that shows a picture reads the picture's
// frame marker and takes the time from its sending.
class MeasuredWindow : public CLumarcDlg {
  public:
    explicit MeasuredWindow(const SentTimes* sent) : m_sent(sent) {}
    bool measuring = false;
    int paints = 0;
    std::vector<double> latencyMs;

  protected:
    void paintEvent(QPaintEvent* event) override {
        CLumarcDlg::paintEvent(event);
        if (!measuring)
            return;
        const WinRect video = LayoutRow(LayoutIndex()).rcVideo.ToWinRect();
        const QRect picture = VideoDrawer().Render().NewestRect(QPoint(video.left, video.top));
        if (!picture.intersects(event->rect()))
            return;
        const int64_t now = NowNs();
        ++paints;
        const QRgb marker =
            VideoDrawer().Render().NewestPixel(QPoint(sim::kFrameMarkerSize / 2, sim::kFrameMarkerSize / 2));
        const uint32_t mark = uint32_t(qGreen(marker) / 16) % 16;
        // The newest frame sent whose marker this is.
        int64_t best = -1;
        uint32_t bestFrame = 0;
        for (int i = 0; i < kRing; ++i) {
            const uint32_t f = m_sent->frame[i].load();
            const int64_t t = m_sent->ns[i].load();
            if (t > 0 && t <= now && f % 16 == mark && (best < 0 || f > bestFrame)) {
                best = t;
                bestFrame = f;
            }
        }
        if (best > 0)
            latencyMs.push_back(double(now - best) / 1e6);
    }

  private:
    const SentTimes* m_sent;
};

bool LogIn(uint16_t port, const Case& c) {
    NewSystemObject();
    SetLoginThreadTable(&PipelineLoginThreadTable());
    AllocateSystemBuffer();
    InitialSemaphore();
    InitProcessResource();
    g_strLocalIPAddress = "127.0.0.1";
    SetServerTarget("127.0.0.1", port);
    for (int attempt = 0; attempt < 50; ++attempt) {
        CCGIRequest login(CGI_LOGIN);
        login.AddParameter("Username", "admin");
        login.AddParameter("Password", "1234");
        BYTE reply[1024] = {};
        DWORD length = sizeof reply;
        if (QuiloSendCommand(0, login.GetBuffer(), login.GetLength(), nullptr, 0, nullptr, 0, reply, &length,
                             15, 15, 0)) {
            StoreLoginReply(ParseLoginReply(std::string_view(reinterpret_cast<const char*>(reply), length)));
            g_lpApp->str_ProductID = c.model;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void LogOut() {
    ExitLoginResource();
    ExitProcessResource();
    FreeSystemBuffer();
    ReleaseSemaphoreResource();
    DeleteSystemObject();
    SetLoginThreadTable(nullptr);
    ClearSessionID();
}

// Runs the interface thread's event loop for that long, as the program does.
void Pump(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU and wall time of one bare decode of the case's pictures (bottom-up
// blue, green, red rows, as the pipeline decodes them).
void BareDecode(const Case& c, double* cpuMs, double* wallMs) {
    sim::TestPictureEncoder encoder;
    encoder.SetNatural(true);
    std::vector<std::vector<uint8_t>> jpegs;
    for (uint32_t i = 0; i < 60; ++i)
        jpegs.push_back(encoder.Encode(c.width, c.height, i, sim::kNaturalQuality));
    std::vector<uint8_t> out(size_t(c.width) * c.height * 3);
    tjhandle h = tjInitDecompress();
    constexpr int kRounds = 10;
    timespec a, b;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    const int64_t w0 = NowNs();
    for (int r = 0; r < kRounds; ++r)
        for (const auto& j : jpegs)
            tjDecompress2(h, j.data(), j.size(), out.data(), c.width, c.width * 3, c.height, TJPF_BGR,
                          TJFLAG_BOTTOMUP);
    const int64_t w1 = NowNs();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    tjDestroy(h);
    const double n = double(kRounds) * double(jpegs.size());
    *cpuMs = (double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6) / n;
    *wallMs = double(w1 - w0) / 1e6 / n;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seconds")
            seconds = std::max(2.0, std::atof(argv[i + 1]));

    // The devices first, before any thread of this process exists.
    auto* sent = static_cast<SentTimes*>(::mmap(nullptr, sizeof(SentTimes) * kCaseCount,
                                                PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    uint16_t ports[kCaseCount];
    pid_t devices[kCaseCount];
    for (int i = 0; i < kCaseCount; ++i) {
        new (&sent[i]) SentTimes{};
        ports[i] = FreePort();
        devices[i] = StartDevice(kCases[i], ports[i], &sent[i]);
    }

    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // A program folder of its own with the built skins.
    QTemporaryDir home;
    ::setenv("QUENNET_HOME", home.path().toUtf8().constData(), 1);
    const std::string copySkins = "cp -r '" + QApplication::applicationDirPath().toStdString() + "/BMP' '" +
                                  home.path().toStdString() + "/'";
    if (std::system(copySkins.c_str()) != 0)
        std::fprintf(stderr, "no skins beside the bench: the window is drawn without them\n");
    std::printf("live view, %d pictures/s, %d cores, platform %s, %.0f s a size\n", kFps,
                int(std::thread::hardware_concurrency()), qPrintable(QApplication::platformName()), seconds);
    std::printf("%-20s %9s %9s %7s %5s %9s %9s %9s %5s %9s %5s\n", "picture", "decode", "cpu/pic", "ratio",
                "ok", "decode", "median", "goal", "ok", "p99", "ok");
    bool allMet = true;
    for (int i = 0; i < kCaseCount; ++i) {
        const Case& c = kCases[i];
        if (!LogIn(ports[i], c)) {
            std::printf("%-20s no login\n", c.shown);
            allMet = false;
            continue;
        }
        InitLoginResource();
        double cpuPerPicture = 0, medianMs = 0, p99Ms = 0;
        {
            MeasuredWindow dlg(&sent[i]);
            MainWindowAdapter adapter(&dlg); // the program's own adapter
            const platform::WindowHandle handle = platform::RegisterWindow(&dlg);
            g_lpApp->h_MainDialogHandle = handle;
            g_lpApp->lp_MainDialog = &adapter;
            dlg.show();
            SetEvent(g_lpApp->h_StartToGetJpegImageEvent);
            Pump(2.0); // warm-up
            dlg.measuring = true;
            const double cpu0 = CpuSeconds();
            Pump(seconds);
            const double cpu1 = CpuSeconds();
            dlg.measuring = false;
            if (dlg.paints > 0)
                cpuPerPicture = (cpu1 - cpu0) * 1e3 / dlg.paints;
            std::fprintf(stderr, "%s: %d pictures painted in %.0f s, %.2f s of CPU\n", c.shown, dlg.paints,
                         seconds, cpu1 - cpu0);
            medianMs = Percentile(dlg.latencyMs, 0.5);
            p99Ms = Percentile(dlg.latencyMs, 0.99);
            g_lpApp->lp_MainDialog = nullptr;
            ExitLoginResource();
            platform::UnregisterWindow(handle);
        }
        LogOut();
        double decodeCpu = 0, decodeWall = 0;
        BareDecode(c, &decodeCpu, &decodeWall);
        const double ratio = decodeCpu > 0 ? cpuPerPicture / decodeCpu : 0;
        const bool costOk = ratio > 0 && ratio <= 1.5;
        const bool medianOk = medianMs > 0 && medianMs <= decodeWall + 3.0;
        const bool p99Ok = p99Ms > 0 && p99Ms < 1000.0 / kFps;
        allMet = allMet && costOk && medianOk && p99Ok;
        std::printf("%-20s %7.2fms %7.2fms %7.2f %5s %7.2fms %7.2fms %7.2fms %5s %7.2fms %5s\n", c.shown,
                    decodeCpu, cpuPerPicture, ratio, costOk ? "yes" : "NO", decodeWall, medianMs,
                    decodeWall + 3.0, medianOk ? "yes" : "NO", p99Ms, p99Ok ? "yes" : "NO");
    }
    for (int i = 0; i < kCaseCount; ++i) {
        ::kill(devices[i], SIGTERM);
        ::waitpid(devices[i], nullptr, 0);
    }
    std::printf("goals %s\n", allMet ? "met" : "NOT met");
    return 0;
}
