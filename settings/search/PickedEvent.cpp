/*
 * Holds the one picked-event record and resets it to all zeros.
 */
#include "settings/search/PickedEvent.h"

PICKED_EVENT g_PickedEvent{};

void ClearPickedEvent() {
    g_PickedEvent = PICKED_EVENT{};
}
