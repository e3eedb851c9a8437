// Replayon: the playback program started by the client with a recording's
// path; it also listens on its local channel for new files and download
// notices.
#include "player/CPlayerChannelServer.h"
#include "player/CReplayWindow.h"
#include "player/PlayerArguments.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT end the event loop normally, so the channel's socket
// file is removed.
void QuitOnTerminationSignals(QApplication* app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [app] { app->quit(); });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList rest;
    for (int i = 1; i < argc; ++i)
        rest << QString::fromLocal8Bit(argv[i]);
    const PlayerArguments args = ParsePlayerArguments(rest);

    CReplayWindow window;
    CPlayerChannelServer server;
    if (!server.Listen())
        std::fprintf(stderr, "Replayon: the local channel could not be opened\n");
    window.AttachChannel(&server);
    QuitOnTerminationSignals(&app);
    QObject::connect(&app, &QApplication::aboutToQuit, &server, [&server] { server.SendAbortToAttached(); });

    if (args.path.isEmpty())
        window.ShowNoFile();
    else
        window.OpenFile(args.path, args.dynamicLoad);
    window.show();
    return app.exec();
}
