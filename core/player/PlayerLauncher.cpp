/*
 * Builds the argument list for the playback program and starts it detached through QProcess. Each
 * argument is passed as its own item, so paths with spaces or shell characters arrive unchanged.
 */
#include "core/player/PlayerLauncher.h"

#include "platform/Paths.h"
#include "platform/Trace.h"

#include <QProcess>
#include <QString>
#include <QStringList>

std::string PlayerProgramPath() {
    return platform::ProgramFile(PLAYER_PROGRAM_NAME);
}

std::vector<std::string> BuildPlayerArguments(const std::string& path, PlayerStartMode mode) {
    std::vector<std::string> args;
    if (!path.empty()) {
        // A relative path that starts with "-" would read as an option.
        args.push_back(path[0] == '-' ? "./" + path : path);
    }
    // FileAlone adds no mode argument. For example, ("-a.dat", DynamicLoad) gives "./-a.dat" and
    // "DYNAMICLOAD=1".
    if (mode == PlayerStartMode::Convert)
        args.emplace_back("CONVERT=0");
    else if (mode == PlayerStartMode::DynamicLoad)
        args.emplace_back("DYNAMICLOAD=1");
    return args;
}

bool LaunchPlayerProgram(const std::string& path, PlayerStartMode mode, int64_t* processId) {
    QStringList args;
    for (const std::string& a : BuildPlayerArguments(path, mode))
        args << QString::fromStdString(a);
    qint64 pid = 0;
    const bool ok =
        QProcess::startDetached(QString::fromStdString(PlayerProgramPath()), args, QString(), &pid);
    if (!ok) {
        platform::DebugOutput("LaunchPlayerProgram : the playback program could not be started\n");
        return false;
    }
    // The process id is written only when the start succeeded; on failure, *processId is left as
    // it was.
    if (processId)
        *processId = pid;
    return true;
}
