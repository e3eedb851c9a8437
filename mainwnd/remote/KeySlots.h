// The main window's view of the key-layout table: a slot's flags (with the
// slots the initialisation removes for the run), rectangles, ids, style and
// image names.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/WinTypes.h"
#include "widgets/WinRect.h"

constexpr int kKeySlotCount = 68;
constexpr int kDeviceTypeSlots = 26;

struct KeySlot {
    WORD wFlags = 0;
    WORD wCommandID = 0;
    WORD wCommandID2 = 0;
    BYTE byKind = 0;
    WinRect rcLayout[4];
    std::array<std::string, 12> names; // "BMP\\..." file names, empty when none
};

KeySlot GetKeySlot(int type, int slot);
WORD GetKeySlotFlags(int type, int slot);
// Clears a slot's flags for the rest of the run (the key leaves that type's panel).
void ClearKeySlotFlags(int type, int slot);
// The type's layout flags (bit value 2: no key panel).
int GetDeviceTypeFlags(int type);
// Gives every slot its table flags back (a new run; tests).
void RestoreKeySlotFlags();

class CVtxButton;

// Lays the key buttons out for a type's open panel in a layout class (0..3):
// a slot the type lacks is hidden; a present one moves to its rectangle, is
// shown (keys for supervisors only while supervisor, keys for high users only
// while highUser) and is enabled by its flag. button(slot) may return null.
void LayOutKeySlots(const std::function<CVtxButton*(int)>& button, int type, int layoutClass, bool supervisor,
                    bool highUser);
