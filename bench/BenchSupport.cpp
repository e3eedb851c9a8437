/*
 * Shared benchmark helpers. They provide a JPEG decoder that times decoding alone on pictures
 * encoded in advance, a median, the process's resident memory, and the start and end of a session
 * against a device on loopback. The session calls run in the order OpenBenchSession,
 * StartBenchStream, StopBenchStream, CloseBenchSession, following the program's start-up and
 * shut-down on the shared g_lpApp.
 */
#include "BenchSupport.h"

#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/LoginThreads.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "core/stream/PipelineGlue.h"
#include "sim/LiveStream.h"
#include "sim/TestPicture.h"

#include <algorithm>
#include <chrono>
#include <fstream>

BareDecoder::BareDecoder(int width, int height, uint32_t pictures)
    : m_width(width), m_height(height), m_picture(size_t(width) * size_t(height) * 3),
      m_handle(tjInitDecompress()) {
    // Every picture is encoded here, so Measure times decoding only.
    sim::TestPictureEncoder encoder;
    encoder.SetNatural(true);
    for (uint32_t i = 0; i < pictures; ++i)
        m_jpegs.push_back(encoder.Encode(width, height, i, sim::kNaturalQuality));
}

BareDecoder::~BareDecoder() {
    tjDestroy(m_handle);
}

void BareDecoder::Decode(size_t i) {
    // The index wraps, so any number of decodes cycles through the stored pictures.
    const std::vector<uint8_t>& j = m_jpegs[i % m_jpegs.size()];
    tjDecompress2(m_handle, j.data(), j.size(), m_picture.data(), m_width, m_width * 3, m_height, TJPF_BGR,
                  TJFLAG_BOTTOMUP);
}

double BareDecoder::Measure(double seconds) {
    using Clock = std::chrono::steady_clock;
    size_t frames = 0;
    const auto t0 = Clock::now();
    const auto end = t0 + std::chrono::duration<double>(seconds);
    Clock::time_point now;
    // At least one decode runs even for a zero time. The rate uses the last clock reading: for
    // example, 600 decodes over 2.0 s gives 300.
    do {
        DecodeNext();
        ++frames;
    } while ((now = Clock::now()) < end);
    return double(frames) / std::chrono::duration<double>(now - t0).count();
}

double MedianOf(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    // An even count averages the middle two values: 1, 3, 5, 7 gives 4.
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long ResidentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void OpenBenchSystem(uint16_t port) {
    NewSystemObject();
    // The login thread table is set before any resources are made; no return value is checked
    // here.
    SetLoginThreadTable(&PipelineLoginThreadTable());
    AllocateSystemBuffer();
    InitialSemaphore();
    InitProcessResource();
    g_strLocalIPAddress = "127.0.0.1";
    SetServerTarget("127.0.0.1", port);
}

void OpenBenchSession(uint16_t port, const char* model) {
    OpenBenchSystem(port);
    SetSessionID("BENCH0001");
    g_lpApp->str_ProductID = model;
}

void StartBenchStream(MainWindowInterface* window, const std::string& recordFolder) {
    // The window is recorded before InitLoginResource runs and before the start event is set.
    g_lpApp->lp_MainDialog = window;
    InitLoginResource();
    if (!recordFolder.empty()) {
        std::string folder = recordFolder;
        g_lpApp->m_UserRecord.StartRecord(folder);
    }
    SetEvent(g_lpApp->h_StartToGetJpegImageEvent);
}

void StopBenchStream() {
    // Recording stops and the window is forgotten before the session's threads end.
    g_lpApp->m_UserRecord.StopRecord();
    g_lpApp->lp_MainDialog = nullptr;
    ExitLoginResource();
}

void CloseBenchSession() {
    // Resources are released in about the reverse order of OpenBenchSystem, with the thread table
    // and session id cleared last.
    ExitProcessResource();
    ReleaseSemaphoreResource();
    FreeSystemBuffer();
    DeleteSystemObject();
    SetLoginThreadTable(nullptr);
    ClearSessionID();
}
