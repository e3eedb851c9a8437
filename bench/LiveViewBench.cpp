// The live view's four goals in the real program, each against bare
// decoding of the same natural pictures measured in the same run, printed as
// one table:
//   1 cost        CPU time per shown picture at 30 pictures/s of the process
//                 and its X server, as a ratio to one bare decode, at most
//                 the ratio of GStreamer's JPEG player on X showing the same
//                 camera pictures at the same rate (the case's peer row: a
//                 field doubled in height as the window doubles it), or 1.5
//                 without the peer;
//   2 latency     from the device's last byte of a frame to the end of the
//                 paint that shows it: median at most bare decode + 3 ms,
//                 99th percentile under one picture interval (33 ms);
//   3 throughput  unthrottled pictures shown per second with the real window
//                 drawing them, at least 0.9 x bare decoding on one core, and
//                 with a recording running as well, at least 0.85 x;
//   4 memory      resident memory flat from the 1,000th to the 10,000th
//                 unthrottled picture (drawing and recording).
// For 1 and 2 the device is the simulator streaming natural pictures in a
// child process of its own, so the process CPU time counts the client only;
// for 3 and 4 the frames come from a loopback source in this process. The
// window is the real main window, painted on the display (run it under Xvfb
// when there is none: bench/run_live_view_bench.sh does) or, without a
// display, on Qt's offscreen platform. --runs N repeats everything and
// prints the medians; --seconds S sets the measuring time a size for 1 and 2.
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
#include "platform/Sync.h"
#include "platform/WindowMessage.h"
#include "sim/DeviceSimulator.h"
#include "sim/LiveStream.h"
#include "sim/TestPicture.h"

#include "BenchSupport.h"
#include "UnthrottledStream.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <spawn.h>
#include <map>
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
    {"640x480 (K40T)", "K40T", 0, 640, 480},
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

// CPU seconds a process (all its threads) has used so far, from /proc; 0
// for no process.
double ProcessCpuSeconds(pid_t pid) {
    if (pid <= 0)
        return 0.0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

pid_t PidFromEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v ? pid_t(std::atoi(v)) : 0;
}

// The X server the window is shown on, when the run script started it: its
// CPU counts with the client's.
pid_t XServerPid() {
    static const pid_t pid = PidFromEnvironment("QUENNET_BENCH_XSERVER_PID");
    return pid;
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
        // The device stores a frame's time just after its last byte went
        // out, so the picture shown is the newest frame stored or the one
        // after it (whose time may not be stored yet): the newest frame up to
        // that one that carries this marker. Its time is looked up once it is
        // stored.
        uint32_t newest = 0;
        for (int i = 0; i < kRing; ++i)
            if (m_sent->ns[i].load() > 0)
                newest = std::max(newest, m_sent->frame[i].load());
        const uint32_t shown = newest + 1 - (newest + 1 - mark) % 16;
        m_pending.push_back({shown, now});
        Resolve();
    }

  public:
    // Turns the paints whose frame time is stored into latencies.
    void Resolve() {
        size_t kept = 0;
        for (const Pending& p : m_pending) {
            const int slot = int(p.frame % kRing);
            const int64_t t = m_sent->ns[slot].load();
            if (m_sent->frame[slot].load() == p.frame && t > 0 && t <= p.paintNs)
                latencyMs.push_back(double(p.paintNs - t) / 1e6);
            else if (m_sent->frame[slot].load() <= p.frame)
                m_pending[kept++] = p; // not stored yet
        }
        m_pending.resize(kept);
    }

  private:
    struct Pending {
        uint32_t frame;
        int64_t paintNs;
    };
    const SentTimes* m_sent;
    std::vector<Pending> m_pending;
};

bool LogIn(uint16_t port, const Case& c) {
    OpenBenchSystem(port);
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
    CloseBenchSession();
}

// Runs the interface thread's event loop for that long, as the program does.
void Pump(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

double ThreadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU and wall time of one bare decode of the case's pictures in a tight loop.
void BareDecode(const Case& c, double* cpuMs, double* wallMs) {
    BareDecoder decoder(c.width, c.height, 60);
    constexpr int kRounds = 10;
    const double cpu0 = ThreadCpuMs();
    const int64_t w0 = NowNs();
    for (size_t i = 0; i < kRounds * decoder.Count(); ++i)
        decoder.Decode(i);
    const int64_t w1 = NowNs();
    const double n = double(kRounds) * double(decoder.Count());
    *cpuMs = (ThreadCpuMs() - cpu0) / n;
    *wallMs = double(w1 - w0) / 1e6 / n;
}

// The same decode at the live view's rhythm: one picture every 1/30 s with
// the thread asleep in between, as the compose thread decodes. The caches
// and the processor's clock are then cold for each picture, unlike in the
// tight loop above.
double PacedDecodeCpuMs(const Case& c, int pictures) {
    BareDecoder decoder(c.width, c.height);
    double cpu = 0;
    for (int i = 0; i < pictures; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(1000000 / kFps));
        const double before = ThreadCpuMs();
        decoder.Decode(size_t(i));
        cpu += ThreadCpuMs() - before;
    }
    return cpu / pictures;
}

// Process CPU of one hand-off between two threads through the platform's
// events (the set, the wake-up and the wait), as each step of the picture
// road makes, measured with both threads asleep between hand-offs.
double HandOffCpuUs(int handOffs) {
    platform::Event ping(false, false), pong(false, false);
    std::thread other([&] {
        for (int i = 0; i < handOffs; ++i) {
            platform::WaitForSingle(&ping, platform::INFINITE_WAIT);
            pong.Set();
        }
    });
    const double before = CpuSeconds();
    for (int i = 0; i < handOffs; ++i) {
        ping.Set();
        platform::WaitForSingle(&pong, platform::INFINITE_WAIT);
    }
    const double after = CpuSeconds();
    other.join();
    return (after - before) * 1e6 / (2.0 * handOffs);
}

// A bare widget that repaints a ready picture of the window's size in its
// place, 30 times a second, as the main window repaints its picture: what Qt
// and the display cost a paint, with no picture road behind it.
class PaintOnlyWindow : public QWidget {
  public:
    explicit PaintOnlyWindow(QSize picture) : m_image(picture, QImage::Format_RGB32) {
        m_image.fill(Qt::darkGray);
        resize(picture.width() + 40, picture.height() + 80);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    int paints = 0;
    QRect PictureRect() const { return QRect(QPoint(20, 40), m_image.size()); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(PictureRect().topLeft(), m_image);
        ++paints;
    }

  private:
    QImage m_image;
};

double QtPaintCpuMs(const Case& c, double seconds) {
    PaintOnlyWindow w(QSize(c.width, c.height * 2));
    w.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &w, [&w] { w.repaint(w.PictureRect()); });
    timer.start(1000 / kFps);
    Pump(0.5);
    const double before = CpuSeconds();
    const int paints = w.paints;
    Pump(seconds);
    const double cpu = CpuSeconds() - before;
    const int n = w.paints - paints;
    return n > 0 ? cpu * 1e3 / n : 0.0;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// CPU time of each thread of this process by its role, from /proc: the
// pipeline's threads carry their names.
constexpr const char* kRoles[] = {"receiver", "compose", "show", "kernel", "interface", "other"};
constexpr int kRoleCount = int(sizeof kRoles / sizeof kRoles[0]);

int RoleOf(const std::string& comm, long tid) {
    if (tid == long(::getpid()))
        return 4;
    static const char* const prefixes[] = {"Jpeg_TCP_Get", "Jpeg_Compose", "Jpeg_Show", "Process_Kernel"};
    for (int i = 0; i < 4; ++i)
        if (comm.rfind(prefixes[i], 0) == 0)
            return i;
    return 5;
}

struct ThreadSample {
    int role = 0;
    double cpu = 0;    // seconds on a processor
    double sleeps = 0; // times the thread went to sleep (voluntary switches)
};

struct ThreadTimes {
    std::map<long, ThreadSample> byTid;
    double process = 0;
};

ThreadTimes SampleThreads() {
    ThreadTimes t;
    t.process = CpuSeconds();
    for (const QString& name : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const std::string dir = "/proc/self/task/" + name.toStdString();
        // The first figure of schedstat: nanoseconds on a processor.
        std::ifstream schedFile(dir + "/schedstat");
        unsigned long long runNs = 0;
        if (!(schedFile >> runNs))
            continue;
        std::ifstream commFile(dir + "/comm");
        std::string comm;
        std::getline(commFile, comm);
        std::ifstream statusFile(dir + "/status");
        std::string line;
        double sleeps = 0;
        while (std::getline(statusFile, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sleeps = std::atof(line.c_str() + 24);
        const long tid = name.toLong();
        t.byTid[tid] = {RoleOf(comm, tid), double(runNs) / 1e9, sleeps};
    }
    return t;
}

// CPU seconds (and sleeps) by role between two samples; CPU of what ended
// in between (and what the samples missed) counts as "other", so that the
// roles add up to the process's own figure.
std::vector<double> RoleSeconds(const ThreadTimes& a, const ThreadTimes& b, std::vector<double>* sleeps) {
    std::vector<double> roles(kRoleCount, 0.0);
    sleeps->assign(kRoleCount, 0.0);
    double known = 0;
    for (const auto& [tid, v] : b.byTid) {
        const auto it = a.byTid.find(tid);
        const double d = v.cpu - (it == a.byTid.end() ? 0.0 : it->second.cpu);
        (*sleeps)[size_t(v.role)] += v.sleeps - (it == a.byTid.end() ? 0.0 : it->second.sleeps);
        if (v.role < kRoleCount - 1) {
            roles[size_t(v.role)] += d;
            known += d;
        }
    }
    roles[kRoleCount - 1] = std::max(0.0, (b.process - a.process) - known);
    return roles;
}

// Pictures a second of single-threaded bare decoding of a stream's frames.
double BareDecodeRate(const Case& c, double seconds) {
    BareDecoder decoder(c.width, c.height);
    return decoder.Measure(seconds);
}

// One session of the real pipeline and window against the unthrottled
// loopback source, without a login (the source does not ask for one).
class UnthrottledSession {
  public:
    UnthrottledSession(const Case& c, uint16_t port, bool record) {
        OpenBenchSession(port, c.model);
        m_window = std::make_unique<CLumarcDlg>();
        m_adapter = std::make_unique<MainWindowAdapter>(m_window.get());
        m_handle = platform::RegisterWindow(m_window.get());
        g_lpApp->h_MainDialogHandle = m_handle;
        m_window->show();
        StartBenchStream(m_adapter.get(), record ? m_dir.path().toStdString() : std::string());
    }
    ~UnthrottledSession() {
        StopBenchStream();
        platform::UnregisterWindow(m_handle);
        m_adapter.reset();
        m_window.reset();
        CloseBenchSession();
    }
    DWORD Shown() const { return g_lpApp->dw_ShownFrames.load(); }
    // Runs the event loop until the count reaches target; false after 60 s.
    bool PumpUntilShown(DWORD target) const {
        const int64_t end = NowNs() + int64_t(60e9);
        while (Shown() < target) {
            if (NowNs() > end)
                return false;
            Pump(0.02);
        }
        return true;
    }

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<CLumarcDlg> m_window;
    std::unique_ptr<MainWindowAdapter> m_adapter;
    platform::WindowHandle m_handle{};
};

// Pictures shown a second, unthrottled; 0 when the stream did not run.
double ShownRate(const Case& c, bool record, double seconds, std::vector<double>* roleMs = nullptr,
                 std::vector<double>* roleSleeps = nullptr) {
    UnthrottledStream stream(UnthrottledStream::MakeFrames(c.width, c.height, 30));
    if (!stream.Start())
        return 0;
    UnthrottledSession session(c, stream.Port(), record);
    if (!session.PumpUntilShown(20))
        return 0;
    Pump(0.3); // warm-up
    const DWORD first = session.Shown();
    const ThreadTimes before = SampleThreads();
    const int64_t t0 = NowNs();
    Pump(seconds);
    const DWORD frames = session.Shown() - first;
    const double rate = double(frames) / (double(NowNs() - t0) / 1e9);
    if (roleMs && roleSleeps && frames > 0) {
        std::vector<double> sleeps;
        for (double r : RoleSeconds(before, SampleThreads(), &sleeps))
            roleMs->push_back(r * 1e3 / frames);
        for (double n : sleeps)
            roleSleeps->push_back(n / frames);
    }
    return rate;
}

struct MemoryFigures {
    long at1000 = 0, at10000 = 0;
};

MemoryFigures MemoryOverTenThousand(const Case& c) {
    MemoryFigures m;
    UnthrottledStream stream(UnthrottledStream::MakeFrames(c.width, c.height, 30));
    if (!stream.Start())
        return m;
    UnthrottledSession session(c, stream.Port(), true);
    if (!session.PumpUntilShown(1000))
        return m;
    m.at1000 = ResidentKiB();
    if (!session.PumpUntilShown(10000))
        return m;
    m.at10000 = ResidentKiB();
    return m;
}

// The peer: GStreamer's plainest JPEG player on X (multifilesrc ! jpegdec !
// videoconvert ! ximagesink) showing eight natural pictures of a case's
// decoded size, the same pictures the case's bare decode takes, at the same
// rate, in an X server of its own that the run script started; a field is
// doubled in height on the way (videoscale, as the window doubles it). Its
// pictures shown are the rate times the time (the sink keeps to the stream's
// clock). Its decoder uses libjpeg's fast, less exact IDCT unless told
// otherwise; a reference row runs the 640 x 480 peer with the exact one this
// client decodes with.
struct PeerFigures {
    double cpuMs = 0;    // gst-launch-1.0 a picture
    double xMs = 0;      // its X server a picture
    double decodeMs = 0; // one bare decode of the same pictures in this run
};
constexpr int kPeerPictures = 8;

bool WritePeerPictures(const std::string& folder, int width, int height) {
    sim::TestPictureEncoder encoder;
    encoder.SetNatural(true);
    for (int i = 0; i < kPeerPictures; ++i) {
        const std::vector<uint8_t> jpeg = encoder.Encode(width, height, uint32_t(i), sim::kNaturalQuality);
        std::ofstream out(folder + "/" + std::to_string(i) + ".jpg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        if (!out)
            return false;
    }
    return true;
}

bool IsField(const Case& c) { return c.height < 400; }

PeerFigures MeasurePeer(const std::string& folder, const Case& c, double seconds, bool exactIdct) {
    PeerFigures f;
    const char* display = std::getenv("QUENNET_BENCH_PEER_DISPLAY");
    const pid_t xServer = PidFromEnvironment("QUENNET_BENCH_PEER_XSERVER_PID");
    if (!display || xServer <= 0 || folder.empty())
        return f;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            env.emplace_back(*e);
    env.push_back(std::string("DISPLAY=") + display);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {"gst-launch-1.0", "-q", "multifilesrc", "location=" + folder + "/%d.jpg",
                                     "index=0", "loop=true", "caps=image/jpeg,framerate=" +
                                     std::to_string(kFps) + "/1", "!", "jpegdec", "!", "videoconvert", "!",
                                     "ximagesink"};
    if (exactIdct)
        args.insert(std::find(args.begin(), args.end(), "jpegdec") + 1, "idct-method=islow");
    if (IsField(c)) {
        const std::vector<std::string> doubling = {
            "videoscale", "!",
            "video/x-raw,width=" + std::to_string(c.width) + ",height=" + std::to_string(c.height * 2), "!"};
        args.insert(std::find(args.begin(), args.end(), "videoconvert"), doubling.begin(), doubling.end());
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "gst-launch-1.0 did not start: no peer row\n");
        return f;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // warm-up
    const double c0 = ProcessCpuSeconds(pid), x0 = ProcessCpuSeconds(xServer);
    const int64_t t0 = NowNs();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = ProcessCpuSeconds(pid), x1 = ProcessCpuSeconds(xServer);
    const int64_t t1 = NowNs();
    int status = 0;
    const bool running = ::waitpid(pid, &status, WNOHANG) == 0;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    if (!running) {
        std::fprintf(stderr, "gst-launch-1.0 ended early: no peer row\n");
        return f;
    }
    const double pictures = double(t1 - t0) / 1e9 * kFps;
    f.cpuMs = (c1 - c0) * 1e3 / pictures;
    f.xMs = (x1 - x0) * 1e3 / pictures;
    BareDecoder decoder(c.width, c.height, kPeerPictures);
    constexpr int kRounds = 60;
    const double cpu0 = ThreadCpuMs();
    for (size_t i = 0; i < kRounds * decoder.Count(); ++i)
        decoder.Decode(i);
    f.decodeMs = (ThreadCpuMs() - cpu0) / (double(kRounds) * double(decoder.Count()));
    return f;
}

// What one run measures.
struct RunFigures {
    double decodeCpuMs[kCaseCount] = {};
    double decodeWallMs[kCaseCount] = {};
    double cpuPerPictureMs[kCaseCount] = {};
    double xCpuPerPictureMs[kCaseCount] = {}; // the X server's, when it is known
    PeerFigures peer[kCaseCount];
    PeerFigures exactPeer; // the 640 x 480 peer decoding with the exact IDCT
    double medianMs[kCaseCount] = {};
    double p99Ms[kCaseCount] = {};
    std::vector<double> roleMs[kCaseCount];     // CPU per picture by thread role
    std::vector<double> roleSleeps[kCaseCount]; // sleeps per picture by thread role
    std::vector<double> fastRoleMs[kCaseCount]; // the same, unthrottled with the window drawing
    std::vector<double> fastRoleSleeps[kCaseCount];
    double decodeRate[kCaseCount] = {};
    double drawingRate[kCaseCount] = {};
    double recordingRate[kCaseCount] = {};
    MemoryFigures memory;
    // What the live view cannot go below here (see the floors table).
    double pacedDecodeMs[kCaseCount] = {};
    double qtPaintMs[kCaseCount] = {};
    double handOffUs = 0;
};

// Goals 1 and 2 for one size against its simulator.
void MeasureLiveView(int i, uint16_t port, const SentTimes* sent, double seconds, RunFigures& f) {
    const Case& c = kCases[i];
    // Each session's stream counts its frames from 0: forget the last run's.
    for (int k = 0; k < kRing; ++k) {
        const_cast<SentTimes*>(sent)->ns[k] = 0;
        const_cast<SentTimes*>(sent)->frame[k] = 0;
    }
    if (!LogIn(port, c)) {
        std::fprintf(stderr, "%s: no login\n", c.shown);
        return;
    }
    InitLoginResource();
    {
        MeasuredWindow dlg(sent);
        MainWindowAdapter adapter(&dlg); // the program's own adapter
        const platform::WindowHandle handle = platform::RegisterWindow(&dlg);
        g_lpApp->h_MainDialogHandle = handle;
        g_lpApp->lp_MainDialog = &adapter;
        dlg.show();
        SetEvent(g_lpApp->h_StartToGetJpegImageEvent);
        Pump(1.5); // warm-up
        dlg.measuring = true;
        const double x0 = ProcessCpuSeconds(XServerPid());
        const ThreadTimes before = SampleThreads();
        Pump(seconds);
        const ThreadTimes after = SampleThreads();
        const double x1 = ProcessCpuSeconds(XServerPid());
        dlg.measuring = false;
        Pump(0.1);
        dlg.Resolve();
        if (dlg.paints > 0) {
            f.cpuPerPictureMs[i] = (after.process - before.process) * 1e3 / dlg.paints;
            f.xCpuPerPictureMs[i] = (x1 - x0) * 1e3 / dlg.paints;
            std::vector<double> sleeps;
            for (double r : RoleSeconds(before, after, &sleeps))
                f.roleMs[i].push_back(r * 1e3 / dlg.paints);
            for (double n : sleeps)
                f.roleSleeps[i].push_back(n / dlg.paints);
        }
        f.medianMs[i] = Percentile(dlg.latencyMs, 0.5);
        f.p99Ms[i] = Percentile(dlg.latencyMs, 0.99);
        g_lpApp->lp_MainDialog = nullptr;
        ExitLoginResource();
        platform::UnregisterWindow(handle);
    }
    LogOut();
    BareDecode(c, &f.decodeCpuMs[i], &f.decodeWallMs[i]);
}

// Goal 3 for one size: bare decoding before and after each pipeline run.
void MeasureThroughput(int i, RunFigures& f) {
    const Case& c = kCases[i];
    constexpr double kDecodeSeconds = 0.5, kPipelineSeconds = 2.0;
    const double d0 = BareDecodeRate(c, kDecodeSeconds);
    f.drawingRate[i] = ShownRate(c, false, kPipelineSeconds, &f.fastRoleMs[i], &f.fastRoleSleeps[i]);
    const double d1 = BareDecodeRate(c, kDecodeSeconds);
    f.recordingRate[i] = ShownRate(c, true, kPipelineSeconds);
    const double d2 = BareDecodeRate(c, kDecodeSeconds);
    f.decodeRate[i] = (d0 + 2 * d1 + d2) / 4;
}

// One row of the table.
void Row(const char* goal, const char* what, const std::string& measured, const std::string& reference,
         double ratio, const std::string& limit, bool holds) {
    std::printf("%-12s %-22s %13s %19s %7.2f %9s  %s\n", goal, what, measured.c_str(), reference.c_str(),
                ratio, limit.c_str(), holds ? "yes" : "NO");
}

std::string Fmt(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}
} // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    int runs = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--seconds")
            seconds = std::max(2.0, std::atof(argv[i + 1]));
        else if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    // --cost-only: goals 1 and 2 alone (for profiling the live view).
    const bool costOnly = std::find_if(argv + 1, argv + argc, [](const char* a) {
                              return std::string(a) == "--cost-only";
                          }) != argv + argc;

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
    std::string load;
    std::getline(std::ifstream("/proc/loadavg"), load);
    std::printf(
        "live view: %d cores, load average %s, platform %s, %d run(s), %.0f s a size at %d pictures/s\n",
        int(std::thread::hardware_concurrency()), load.substr(0, load.find(' ')).c_str(),
        qPrintable(QApplication::platformName()), runs, seconds, kFps);

    // The peer's pictures, when the run script gave it an X server.
    QTemporaryDir peerDir;
    std::string peerFolders[kCaseCount];
    for (int i = 0; i < kCaseCount; ++i) {
        const std::string folder = peerDir.path().toStdString() + "/" + std::to_string(i);
        if (std::getenv("QUENNET_BENCH_PEER_DISPLAY") && peerDir.isValid() && QDir().mkpath(folder.c_str()) &&
            WritePeerPictures(folder, kCases[i].width, kCases[i].height))
            peerFolders[i] = folder;
    }

    std::vector<RunFigures> all(static_cast<size_t>(runs));
    const int64_t started = NowNs();
    for (int r = 0; r < runs; ++r) {
        RunFigures& f = all[size_t(r)];
        for (int i = 0; i < kCaseCount; ++i) {
            MeasureLiveView(i, ports[i], &sent[i], seconds, f);
            f.pacedDecodeMs[i] = PacedDecodeCpuMs(kCases[i], 60);
            f.qtPaintMs[i] = QtPaintCpuMs(kCases[i], 3.0);
        }
        f.handOffUs = HandOffCpuUs(20000);
        for (int i = 0; i < kCaseCount; ++i)
            f.peer[i] = MeasurePeer(peerFolders[i], kCases[i], seconds, false);
        f.exactPeer = MeasurePeer(peerFolders[0], kCases[0], seconds, true);
        if (!costOnly) {
            for (int i = 0; i < kCaseCount; ++i)
                MeasureThroughput(i, f);
            f.memory = MemoryOverTenThousand(kCases[2]);
        }
        std::fprintf(stderr, "run %d of %d done after %.0f s\n", r + 1, runs,
                     double(NowNs() - started) / 1e9);
    }
    for (int i = 0; i < kCaseCount; ++i) {
        ::kill(devices[i], SIGTERM);
        ::waitpid(devices[i], nullptr, 0);
    }

    // The median of each figure over the runs.
    auto med = [&](auto pick) {
        std::vector<double> v;
        for (const RunFigures& f : all)
            v.push_back(pick(f));
        return MedianOf(v);
    };
    std::printf("\n%-12s %-22s %13s %19s %7s %9s  %s\n", "goal", "case", "measured", "reference", "ratio",
                "goal", "holds");
    bool allMet = true;
    auto row = [&](const char* goal, const char* what, const std::string& measured,
                   const std::string& reference, double ratio, const std::string& limit, bool holds) {
        Row(goal, what, measured, reference, ratio, limit, holds);
        allMet = allMet && holds;
    };
    // Goal 1: CPU a shown picture of the client and its X server, as a ratio
    // to a bare decode of its pictures, at most the peer's ratio on the same
    // pictures; without the peer (no X servers from the run script, no
    // GStreamer) at most 1.5.
    const bool withX = XServerPid() > 0;
    auto peerRow = [&](const char* goal, const char* what, auto pick) {
        const double ratio = med([&](const RunFigures& f) {
            const PeerFigures& p = pick(f);
            return p.decodeMs > 0 ? (p.cpuMs + p.xMs) / p.decodeMs : 0.0;
        });
        if (ratio > 0) {
            const double cpu = med([&](const RunFigures& f) { return pick(f).cpuMs + pick(f).xMs; });
            const double decode = med([&](const RunFigures& f) { return pick(f).decodeMs; });
            std::printf("%-12s %-22s %13s %19s %7.2f\n", goal, what, Fmt("%.2f ms CPU+X", cpu).c_str(),
                        Fmt("%.2f ms decode", decode).c_str(), ratio);
        }
        return ratio;
    };
    for (int i = 0; i < kCaseCount; ++i) {
        const std::string shown = kCases[i].shown;
        const std::string peerName = "GStreamer " + shown.substr(0, shown.find(' '));
        const double peerRatio =
            peerRow("1 peer", peerName.c_str(), [i](const RunFigures& f) -> const PeerFigures& { return f.peer[i]; });
        if (i == 0)
            peerRow("  reference", "  same, exact IDCT",
                    [](const RunFigures& f) -> const PeerFigures& { return f.exactPeer; });
        auto cost = [i](const RunFigures& f) { return f.cpuPerPictureMs[i] + f.xCpuPerPictureMs[i]; };
        const double cpu = med(cost);
        const double decode = med([i](const RunFigures& f) { return f.decodeCpuMs[i]; });
        const double ratio =
            med([&](const RunFigures& f) { return f.decodeCpuMs[i] > 0 ? cost(f) / f.decodeCpuMs[i] : 0.0; });
        const double limit = peerRatio > 0 ? peerRatio : 1.5;
        row("1 cost", kCases[i].shown, Fmt(withX ? "%.2f ms CPU+X" : "%.2f ms CPU", cpu),
            Fmt("%.2f ms decode", decode), ratio, Fmt(peerRatio > 0 ? "<= %.2f peer" : "<= %.2f", limit),
            ratio > 0 && ratio <= limit);
        if (withX) {
            const double x = med([i](const RunFigures& f) { return f.xCpuPerPictureMs[i]; });
            std::printf("%-12s %-22s %13s\n", "", "  of which X server", Fmt("%.2f ms", x).c_str());
        }
    }
    for (int i = 0; i < kCaseCount; ++i) {
        const double median = med([i](const RunFigures& f) { return f.medianMs[i]; });
        const double limit = med([i](const RunFigures& f) { return f.decodeWallMs[i] + 3.0; });
        row("2 median", kCases[i].shown, Fmt("%.2f ms", median), Fmt("%.2f ms decode+3", limit),
            limit > 0 ? median / limit : 0.0, "<= 1.00", median > 0 && median <= limit);
    }
    for (int i = 0; i < kCaseCount; ++i) {
        const double p99 = med([i](const RunFigures& f) { return f.p99Ms[i]; });
        const double interval = 1000.0 / kFps;
        row("2 p99", kCases[i].shown, Fmt("%.2f ms", p99), Fmt("%.2f ms interval", interval), p99 / interval,
            "< 1.00", p99 > 0 && p99 < interval);
    }
    for (int i = 0; i < kCaseCount; ++i) {
        for (bool record : {false, true}) {
            const double rate =
                med([&](const RunFigures& f) { return record ? f.recordingRate[i] : f.drawingRate[i]; });
            const double decode = med([i](const RunFigures& f) { return f.decodeRate[i]; });
            const double ratio = med([&](const RunFigures& f) {
                return f.decodeRate[i] > 0
                           ? (record ? f.recordingRate[i] : f.drawingRate[i]) / f.decodeRate[i]
                           : 0.0;
            });
            const double goal = record ? 0.85 : 0.90;
            row(record ? "3 recording" : "3 drawing", kCases[i].shown, Fmt("%.0f /s", rate),
                Fmt("%.0f /s decode", decode), ratio, Fmt(">= %.2f", goal), ratio >= goal);
        }
    }
    {
        const double at1000 = med([](const RunFigures& f) { return double(f.memory.at1000); });
        const double growth =
            med([](const RunFigures& f) { return double(f.memory.at10000 - f.memory.at1000); });
        // Flat: less than 1 MiB more at the 10,000th picture than at the 1,000th.
        row("4 memory", kCases[2].shown, Fmt("%+.0f KiB", growth), Fmt("%.0f KiB at 1000", at1000),
            at1000 > 0 ? (at1000 + growth) / at1000 : 0.0, "< +1 MiB", at1000 > 0 && growth < 1024);
    }
    std::printf("goals %s\n", allMet ? "met" : "NOT met");

    // Where the cost goes: CPU and sleeps (each one a wake-up later) per
    // shown picture, by thread, at 30 pictures/s and unthrottled.
    for (bool fast : {false, true}) {
        if (fast && costOnly)
            break;
        for (bool cpu : {true, false}) {
            std::printf("\n%s per shown picture by thread%s:\n%-22s", cpu ? "CPU (ms)" : "sleeps",
                        fast ? ", unthrottled with the window drawing" : "", "case");
            for (const char* role : kRoles)
                std::printf(" %9s", role);
            std::printf("\n");
            for (int i = 0; i < kCaseCount; ++i) {
                std::printf("%-22s", kCases[i].shown);
                for (int r = 0; r < kRoleCount; ++r)
                    std::printf(" %9.3f", med([i, r, cpu, fast](const RunFigures& f) {
                                    const std::vector<double>& v =
                                        fast ? (cpu ? f.fastRoleMs[i] : f.fastRoleSleeps[i])
                                             : (cpu ? f.roleMs[i] : f.roleSleeps[i]);
                                    return size_t(r) < v.size() ? v[size_t(r)] : 0.0;
                                }));
                std::printf("\n");
            }
        }
    }

    // The floors: the decode at the live view's rhythm, a bare Qt paint of a
    // ready picture, and one hand-off between threads, each against the
    // tight-loop decode of goal 1. Their sum with the drawing's conversion
    // (the kernel thread above) is what goal 1 can come down to here.
    const double handOff = med([](const RunFigures& f) { return f.handOffUs; });
    std::printf("\nfloors (CPU, ms a picture; ratio to the bare decode of goal 1):\n%-22s %15s %15s "
                "%19s\n",
                "case", "paced decode", "bare Qt paint", "one hand-off");
    for (int i = 0; i < kCaseCount; ++i) {
        const double decode = med([i](const RunFigures& f) { return f.decodeCpuMs[i]; });
        const double paced = med([i](const RunFigures& f) { return f.pacedDecodeMs[i]; });
        const double paint = med([i](const RunFigures& f) { return f.qtPaintMs[i]; });
        auto cell = [decode](double ms) {
            return Fmt("%.3f", ms) + Fmt(" (%.2f)", decode > 0 ? ms / decode : 0.0);
        };
        std::printf("%-22s %15s %15s %19s\n", kCases[i].shown, cell(paced).c_str(), cell(paint).c_str(),
                    cell(handOff / 1e3).c_str());
    }
    return 0;
}
