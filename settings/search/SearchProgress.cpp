/*
 * Wraps SendProgressCommand as a ProgressSender for the search windows' fetches.
 */
#include "settings/search/SearchProgress.h"

#include "settings/sheet/ProgressMailbox.h"

ProgressSender SettingsWindowProgress() {
    return [](int command, int value) { SendProgressCommand(command, value); };
}
