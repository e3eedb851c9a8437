// The picture pipeline against a bare decode loop, in the same run:
//   (a) libjpeg-turbo decoding the simulator's pictures in a loop;
//   (b) receive, decode and hand-off over loopback, unthrottled, with a
//       drawing stand-in that returns at once;
//   (c) the same with a manual recording running;
//   (d) the same with the main window's real drawing (offscreen): field
//       doubling, the window image, the overlays and the rate figures.
// Prints frames per second, each pipeline's ratio to (a), and the resident
// memory over 10,000 frames.
#include "BenchDrawWindow.h"
#include "UnthrottledStream.h"

#include "core/App_Struct.h"
#include "core/KernelChannel.h"
#include "core/LoginResource.h"
#include "core/LoginThreads.h"
#include "core/PipelineGlue.h"
#include "core/SessionGlobals.h"
#include "core/SystemObject.h"
#include "sim/TestPicture.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{640, 228}, {704, 480}, {640, 480}};
constexpr int kFramesPerIteration = 200;

std::map<std::string, double> g_fps; // "mode WxH" -> frames per second

std::string Key(const char* mode, const Size& s) {
    return std::string(mode) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
}

long ResidentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void BM_BareDecode(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    sim::TestPictureEncoder encoder;
    std::vector<std::vector<uint8_t>> jpegs;
    for (int i = 0; i < 30; ++i)
        jpegs.push_back(encoder.Encode(size.w, size.h, uint32_t(i), 90));
    std::vector<uint8_t> picture(size_t(size.w) * size.h * 3);
    tjhandle h = tjInitDecompress();
    size_t i = 0, frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& j = jpegs[i++ % jpegs.size()];
        tjDecompress2(h, j.data(), j.size(), picture.data(), size.w, size.w * 3, size.h, TJPF_BGR,
                      TJFLAG_BOTTOMUP);
        benchmark::DoNotOptimize(picture.data());
        ++frames;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    tjDestroy(h);
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    g_fps[Key("decode", size)] = double(frames) / secs;
}

// One session of the real pipeline threads against the loopback source.
class PipelineSession {
public:
    PipelineSession(uint16_t port, bool record, MainWindowInterface* window = nullptr) {
        NewSystemObject();
        SetLoginThreadTable(&PipelineLoginThreadTable());
        AllocateSystemBuffer();
        InitialSemaphore();
        InitProcessResource();
        g_strLocalIPAddress = "127.0.0.1";
        SetServerTarget("127.0.0.1", port);
        SetSessionID("BENCH0001");
        g_lpApp->str_ProductID = "K87R";
        g_lpApp->lp_MainDialog = window;
        InitLoginResource();
        if (record) {
            std::string folder = m_dir.path().toStdString();
            g_lpApp->m_UserRecord.StartRecord(folder);
        }
        SetEvent(g_lpApp->h_StartToGetJpegImageEvent);
    }
    ~PipelineSession() {
        g_lpApp->m_UserRecord.StopRecord();
        g_lpApp->lp_MainDialog = nullptr;
        ExitLoginResource();
        ExitProcessResource();
        ReleaseSemaphoreResource();
        FreeSystemBuffer();
        DeleteSystemObject();
        SetLoginThreadTable(nullptr);
    }
    DWORD Shown() const { return g_lpApp->dw_ShownFrames.load(); }
    // Waits until the count reaches target; false after 60 s.
    bool WaitShown(DWORD target) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Shown() < target) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

  private:
    QTemporaryDir m_dir;
};

void RunPipeline(benchmark::State& state, const char* mode, bool record, MainWindowInterface* window = nullptr) {
    const Size size = kSizes[state.range(0)];
    UnthrottledStream stream(UnthrottledStream::MakeFrames(size.w, size.h, 30));
    if (!stream.Start()) {
        state.SkipWithError("no loopback listener");
        return;
    }
    PipelineSession session(stream.Port(), record, window);
    if (!session.WaitShown(10)) {
        state.SkipWithError("no pictures");
        return;
    }
    DWORD frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const DWORD from = session.Shown();
        const auto s = std::chrono::steady_clock::now();
        if (!session.WaitShown(from + kFramesPerIteration)) {
            state.SkipWithError("stream stalled");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count());
        frames += kFramesPerIteration;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    g_fps[Key(mode, size)] = double(frames) / secs;
}

void BM_Pipeline(benchmark::State& state) { RunPipeline(state, "pipeline", false); }
void BM_PipelineRecording(benchmark::State& state) { RunPipeline(state, "recording", true); }
void BM_PipelineDrawing(benchmark::State& state) {
    BenchDrawWindow window;
    RunPipeline(state, "drawing", false, &window);
}

BENCHMARK(BM_BareDecode)->DenseRange(0, 2)->MinTime(1.0);
BENCHMARK(BM_Pipeline)->DenseRange(0, 2)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PipelineRecording)->DenseRange(0, 2)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PipelineDrawing)->DenseRange(0, 2)->UseManualTime()->Iterations(10);

void MemoryOverTenThousandFrames() {
    const Size size = kSizes[1];
    UnthrottledStream stream(UnthrottledStream::MakeFrames(size.w, size.h, 30));
    if (!stream.Start())
        return;
    PipelineSession session(stream.Port(), true);
    if (!session.WaitShown(1000))
        return;
    const long at1000 = ResidentKiB();
    if (!session.WaitShown(10000))
        return;
    const long at10000 = ResidentKiB();
    std::printf(
        "resident memory, recording %dx%d: %ld KiB after 1,000 frames, %ld KiB after 10,000 (%+ld KiB)\n",
        size.w, size.h, at1000, at10000, at10000 - at1000);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-22s %10s %10s %10s %10s %10s %10s %10s\n", "size", "decode", "pipeline", "ratio", "recording",
                "ratio", "drawing", "ratio");
    for (const Size& s : kSizes) {
        const double a = g_fps[Key("decode", s)], b = g_fps[Key("pipeline", s)], c = g_fps[Key("recording", s)],
                     d = g_fps[Key("drawing", s)];
        std::printf("%-22s %10.0f %10.0f %10.2f %10.0f %10.2f %10.0f %10.2f\n",
                    (std::to_string(s.w) + "x" + std::to_string(s.h)).c_str(), a, b, a > 0 ? b / a : 0.0, c,
                    a > 0 ? c / a : 0.0, d, a > 0 ? d / a : 0.0);
    }
    MemoryOverTenThousandFrames();
    return 0;
}
