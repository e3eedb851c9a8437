// quennet-devsim: a simulated device on a TCP port, for the demo and for
// trying the client without hardware.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sim/DeviceSimulator.h"
#include "sim/DevsimCommandLine.h"

namespace {

// Set by OnSignal and read by the wait loop in main, which checks it every 100 ms and then stops
// the simulator.
std::atomic<bool> g_interrupted{false};

void OnSignal(int) {
    g_interrupted.store(true);
}

// Turns an account level into the label shown in the startup listing. Only 30, 20 and 10 have
// names; any other level prints as "guest".
const char* LevelName(int level) {
    switch (level) {
    case 30:
        return "supervisor";
    case 20:
        return "high user";
    case 10:
        return "normal user";
    default:
        return "guest";
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const sim::DevsimCommandLine cl = sim::ParseDevsimCommandLine(args);
    // Help is checked before the parse error, so asking for help still exits 0 even when other
    // arguments are wrong.
    if (cl.help) {
        std::fputs(sim::DevsimHelpText().c_str(), stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "quennet-devsim: %s\n", cl.error.c_str());
        // A command-line error exits with 2, which keeps it apart from exit code 1 for a simulator
        // that fails to start.
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // With SIGPIPE ignored, writing to a peer that has closed its connection returns an error to
    // the writer instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    sim::DeviceSimulator simulator(cl.options);
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "quennet-devsim: %s\n", error.c_str());
        return 1;
    }
    const sim::ModelProfile& p = simulator.Profile();
    std::printf("quennet-devsim: %s (firmware %s) listening on %s:%u, %d frames/s\n", p.productId,
                simulator.State().Firmware().c_str(), simulator.Address().c_str(), simulator.Port(),
                cl.options.fps);
    // A nonzero discovery port means the responder is running. Otherwise the error text, if there
    // is one, says why discovery is off; with neither, nothing is printed.
    if (simulator.DiscoveryPort() != 0)
        std::printf("discovery on UDP port %u\n", simulator.DiscoveryPort());
    else if (!simulator.DiscoveryError().empty())
        std::printf("discovery off: %s\n", simulator.DiscoveryError().c_str());
    std::printf("accounts:\n");
    const sim::SimAccount demo = sim::SimOptions::DefaultAccounts().front();
    for (const sim::SimAccount& a : cl.options.accounts) {
        // Only the built-in demo account's password is shown.
        const bool showPassword = a.user == demo.user && a.password == demo.password;
        std::printf("  %-15s level %2d (%s)%s%s\n", a.user.c_str(), a.level, LevelName(a.level),
                    showPassword ? ", password " : "", showPassword ? a.password.c_str() : "");
    }
    if (cl.seconds > 0)
        std::printf("stopping after %d seconds\n", cl.seconds);
    std::fflush(stdout);

    // When seconds is 0, end equals now and is never used, because the loop condition then waits
    // only for a signal.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(cl.seconds);
    while (!g_interrupted.load() && (cl.seconds == 0 || std::chrono::steady_clock::now() < end))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    simulator.Stop();
    std::printf("quennet-devsim: stopped\n");
    return 0;
}
