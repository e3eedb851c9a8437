// The playback program's command line: a file path, optionally followed by
// "CONVERT=0" (a finished backup) or "DYNAMICLOAD=1" (a download in progress).
#pragma once

#include <QString>
#include <QStringList>

struct PlayerArguments {
    QString path;
    bool convert = false;
    bool dynamicLoad = false;
};

// Arguments without the program name. The first argument that is neither
// switch is the path; later ones are ignored.
PlayerArguments ParsePlayerArguments(const QStringList& arguments);
