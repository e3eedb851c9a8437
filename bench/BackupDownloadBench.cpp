// The network backup download against a plain read of the same bytes from
// the simulated device over loopback, in one run: each round reads the span
// once with a bare socket (bytes read and dropped) and once with the
// download (into a file, under the player's file lock, with its notices and
// progress), in turn; the medians and their ratio are printed.
//   backup_download_bench [--mib N] [--rounds N]
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/net/CBlockingSocket.h"
#include "core/net/DeviceAddress.h"
#include "core/player/CFileMutex.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "services/backup/NetBackupProtocol.h"
#include "services/backup/NetworkBackupDownload.h"
#include "sim/DeviceSimulator.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds of the whole process (the simulated device included).
double ProcessCpu() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

NetBackupQuery Query(int sizeMB) {
    return {GetSessionID(), 2026, 12, 3, 14, 30, 5, 0, 0, sizeMB};
}

// Seconds for a bare read of the whole answer.
double PlainRead(int port, int sizeMB, uint64_t* bytes) {
    CBlockingSocket s;
    s.Create(SOCK_STREAM);
    const auto start = Clock::now();
    s.Connect(netaddr::Resolve("127.0.0.1", port));
    const std::string request = BuildNetworkBackupRequest(Query(sizeMB), "127.0.0.1");
    s.Write(request.data(), int(request.size()), 10);
    std::vector<char> buffer(64 * 1024);
    *bytes = 0;
    for (;;) {
        const int n = s.Receive(buffer.data(), int(buffer.size()), 10);
        if (n <= 0)
            break;
        *bytes += uint64_t(n);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    s.Cleanup();
    return seconds;
}

// Seconds for the download into a file.
double Download(int port, int sizeMB, const std::string& path, uint64_t* bytes) {
    std::filesystem::remove(path);
    std::fclose(std::fopen(path.c_str(), "wb"));
    CFileMutex lock;
    lock.Create(CFileMutex::MakeDownloadMutexName(uint64_t(::getpid())));
    NetworkBackupJob job;
    job.serverName = "127.0.0.1";
    job.webPort = port;
    job.localAddress = "127.0.0.1";
    job.query = Query(sizeMB);
    job.path = path;
    NetworkBackupDownload::Hooks hooks;
    hooks.status = [](NetBackupStatus, int) {};
    hooks.progress = [](int, int) {};
    hooks.fileMutex = &lock;
    NetworkBackupDownload download(std::move(job), std::move(hooks));
    const auto start = Clock::now();
    download.Start();
    while (!download.IsFinished() && download.IsRunning())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    *bytes = download.Received();
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    int mib = 100, rounds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--mib"))
            mib = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    if (!NewSystemObject())
        return 1;
    g_lpApp->str_ProductID.Set("K87R");
    g_lpApp->str_FWVersion.Set("1046");
    sim::SimOptions options;
    options.model = "K87R";
    options.backupLimitBytes = uint32_t(mib) << 20;
    sim::DeviceSimulator device(options);
    std::string error;
    if (!device.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    g_strLocalIPAddress.Set("127.0.0.1");
    SetServerTarget("127.0.0.1", device.Port());
    sim::Session session;
    if (device.State().Login("admin", "1234", 0x7F000001, session) != sim::LoginOutcome::Ok)
        return 1;
    SetSessionID(session.id);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quennet-backup-bench-" + std::to_string(::getpid()) + ".dvr"))
            .string();

    std::vector<double> plain, download, plainCpu, downloadCpu;
    uint64_t plainBytes = 0, downloadBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        double cpu = ProcessCpu();
        plain.push_back(PlainRead(device.Port(), mib, &plainBytes));
        plainCpu.push_back(ProcessCpu() - cpu);
        cpu = ProcessCpu();
        download.push_back(Download(device.Port(), mib, path, &downloadBytes));
        downloadCpu.push_back(ProcessCpu() - cpu);
    }
    std::filesystem::remove(path);
    device.Stop();
    const double plainRate = double(plainBytes) / (1 << 20) / Median(plain);
    const double downloadRate = double(downloadBytes) / (1 << 20) / Median(download);
    std::printf("network backup: %d MiB span, %d round(s), %u cores\n", mib, rounds,
                std::thread::hardware_concurrency());
    std::printf("plain read     %8.1f MiB/s (%llu bytes)\n", plainRate, (unsigned long long)plainBytes);
    std::printf("download       %8.1f MiB/s (%llu bytes into the file)\n", downloadRate,
                (unsigned long long)downloadBytes);
    std::printf("goal 4: download / plain read = %.2f (>= 0.90: %s)\n", downloadRate / plainRate,
                downloadRate / plainRate >= 0.9 ? "yes" : "NO");
    // The simulated device makes the span as it sends it, so both rates may
    // be bounded by it; the process CPU per MiB (the device's share is the
    // same in both) shows what the download itself adds to a plain read.
    std::printf("CPU ms per MiB: plain read %.2f, download %.2f (the device's share included in both)\n",
                1000 * Median(plainCpu) / (double(plainBytes) / (1 << 20)),
                1000 * Median(downloadCpu) / (double(downloadBytes) / (1 << 20)));
    DeleteSystemObject();
    return 0;
}
