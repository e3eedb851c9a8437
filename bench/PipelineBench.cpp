// The picture pipeline against a bare decode loop, in the same run:
//   (a) libjpeg-turbo decoding the simulator's natural pictures in a loop;
//   (b) receive, decode and hand-off over loopback, unthrottled, with a
//       drawing stand-in that returns at once;
//   (c) the same with a manual recording running;
//   (d) the same with the main window's real drawing (offscreen): field
//       doubling, the window image, the overlays and the rate figures.
// Prints frames per second, each pipeline's ratio to (a) (taken against bare
// decoding measured right before and after that pipeline run), and the
// resident memory over 10,000 frames.
#include "BenchDrawWindow.h"
#include "BenchSupport.h"
#include "UnthrottledStream.h"

#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/LoginThreads.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "core/stream/PipelineGlue.h"
#include "sim/LiveStream.h"
#include "sim/TestPicture.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{640, 228}, {704, 480}, {640, 480}};
constexpr int kFramesPerIteration = 200;

// "mode WxH" -> frames per second of each repetition, and "mode WxH" -> the
// ratio of each pipeline repetition to the bare decoding measured right before
// and right after it. The machine's speed drifts over a run (other programs,
// clock changes), so a pipeline is compared with the decoding of its own
// moment, not with one taken a minute earlier; the table shows the medians.
std::map<std::string, std::vector<double>> g_fps;
std::map<std::string, std::vector<double>> g_ratio;

std::string Key(const char* mode, const Size& s) {
    return std::string(mode) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
}

constexpr double kReferenceSeconds = 0.5; // bare decoding before and after each pipeline run

void BM_BareDecode(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    BareDecoder decoder(size.w, size.h);
    size_t frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        decoder.DecodeNext();
        benchmark::DoNotOptimize(decoder.Picture());
        ++frames;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    g_fps[Key("decode", size)].push_back(double(frames) / secs);
}

// One session of the real pipeline threads against the loopback source.
class PipelineSession {
  public:
    PipelineSession(uint16_t port, bool record, MainWindowInterface* window = nullptr) {
        OpenBenchSession(port, "K87R");
        StartBenchStream(window, record ? m_dir.path().toStdString() : std::string());
    }
    ~PipelineSession() {
        StopBenchStream();
        CloseBenchSession();
    }
    DWORD Shown() const { return g_lpApp->dw_ShownFrames.load(); }
    // Waits until the count reaches target; false after 60 s.
    bool WaitShown(DWORD target) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Shown() < target) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Polled once a millisecond: often enough, since the rate counts
            // every picture shown, and rarely enough that the bench's own
            // wake-ups do not compete with the pipeline threads.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

  private:
    QTemporaryDir m_dir;
};

// One pipeline run: returns its frames per second, or 0 after an error.
double MeasurePipeline(benchmark::State& state, const Size& size, bool record, MainWindowInterface* window) {
    UnthrottledStream stream(UnthrottledStream::MakeFrames(size.w, size.h, 30));
    if (!stream.Start()) {
        state.SkipWithError("no loopback listener");
        return 0;
    }
    PipelineSession session(stream.Port(), record, window);
    if (!session.WaitShown(10)) {
        state.SkipWithError("no pictures");
        return 0;
    }
    // The rate counts every picture shown while the clock ran, also those
    // shown between an iteration's target and the poll that noticed it.
    const DWORD first = session.Shown();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const DWORD from = session.Shown();
        const auto s = std::chrono::steady_clock::now();
        if (!session.WaitShown(from + kFramesPerIteration)) {
            state.SkipWithError("stream stalled");
            return 0;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count());
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const DWORD frames = session.Shown() - first;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    return double(frames) / secs;
}

void RunPipeline(benchmark::State& state, const char* mode, bool record,
                 MainWindowInterface* window = nullptr) {
    const Size size = kSizes[state.range(0)];
    BareDecoder decoder(size.w, size.h);
    const double before = decoder.Measure(kReferenceSeconds);
    const double fps = MeasurePipeline(state, size, record, window);
    const double after = decoder.Measure(kReferenceSeconds);
    if (fps <= 0)
        return;
    g_fps[Key(mode, size)].push_back(fps);
    g_ratio[Key(mode, size)].push_back(fps / ((before + after) / 2));
}

void BM_Pipeline(benchmark::State& state) {
    RunPipeline(state, "pipeline", false);
}
void BM_PipelineRecording(benchmark::State& state) {
    RunPipeline(state, "recording", true);
}
void BM_PipelineDrawing(benchmark::State& state) {
    BenchDrawWindow window;
    RunPipeline(state, "drawing", false, &window);
}

constexpr int kRepetitions = 3;
BENCHMARK(BM_BareDecode)->DenseRange(0, 2)->MinTime(1.0)->Repetitions(kRepetitions);
BENCHMARK(BM_Pipeline)->DenseRange(0, 2)->UseManualTime()->Iterations(10)->Repetitions(kRepetitions);
BENCHMARK(BM_PipelineRecording)->DenseRange(0, 2)->UseManualTime()->Iterations(10)->Repetitions(kRepetitions);
BENCHMARK(BM_PipelineDrawing)->DenseRange(0, 2)->UseManualTime()->Iterations(10)->Repetitions(kRepetitions);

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
    std::printf("\n%-22s %10s %10s %10s %10s %10s %10s %10s\n", "size", "decode", "pipeline", "ratio",
                "recording", "ratio", "drawing", "ratio");
    for (const Size& s : kSizes) {
        auto fps = [&](const char* mode) { return MedianOf(g_fps[Key(mode, s)]); };
        auto ratio = [&](const char* mode) { return MedianOf(g_ratio[Key(mode, s)]); };
        std::printf("%-22s %10.0f %10.0f %10.2f %10.0f %10.2f %10.0f %10.2f\n",
                    (std::to_string(s.w) + "x" + std::to_string(s.h)).c_str(), fps("decode"), fps("pipeline"),
                    ratio("pipeline"), fps("recording"), ratio("recording"), fps("drawing"),
                    ratio("drawing"));
    }
    MemoryOverTenThousandFrames();
    return 0;
}
