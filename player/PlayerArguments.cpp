/*
 * Each argument is compared case-insensitively with the two switches, which may come before the
 * path as well as after it.
 */
#include "player/PlayerArguments.h"

PlayerArguments ParsePlayerArguments(const QStringList& arguments) {
    PlayerArguments result;
    for (const QString& a : arguments) {
        if (a.compare("CONVERT=0", Qt::CaseInsensitive) == 0)
            result.convert = true;
        else if (a.compare("DYNAMICLOAD=1", Qt::CaseInsensitive) == 0)
            result.dynamicLoad = true;
        else if (result.path.isEmpty())
            result.path = a;
    }
    return result;
}
