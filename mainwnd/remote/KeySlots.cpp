/*
 * Serves key slots from the const g_DeviceKeyLayout table and records the slots removed during the
 * run as one bit each, in two atomic 64-bit words per type. ClearKeySlotFlags sets a bit,
 * RestoreKeySlotFlags zeroes all of them, and GetKeySlot reports a set bit as flags 0, which
 * GetKeySlotFlags and LayOutKeySlots inherit.
 */
#include "mainwnd/remote/KeySlots.h"

#include <atomic>

#include "mainwnd/remote/DeviceKeyLayout.h"
#include "widgets/CVtxButton.h"

namespace {
// Slots removed by the initialisation, one bit per slot.
std::atomic<uint64_t> g_cleared[kDeviceTypeSlots][2];

bool Cleared(int type, int slot) {
    // Slots 0..63 use word 0; slot 67 reads word 1, bit 3.
    return (g_cleared[type][slot / 64].load() >> (slot % 64)) & 1;
}
bool Valid(int type, int slot) {
    return type >= 0 && type < kDeviceTypeSlots && slot >= 0 && slot < kKeySlotCount;
}
} // namespace

KeySlot GetKeySlot(int type, int slot) {
    KeySlot k;
    // An out-of-range type or slot yields a default KeySlot with flags 0, which LayOutKeySlots
    // treats as a missing key.
    if (!Valid(type, slot))
        return k;
    const auto& key = g_DeviceKeyLayout[size_t(type)].key[size_t(slot)];
    // A cleared slot loses only its flags and keeps its ids, rectangles and image names.
    k.wFlags = Cleared(type, slot) ? 0 : key.wFlags;
    k.wCommandID = key.wCommandID;
    k.wCommandID2 = key.wCommandID2;
    k.byKind = key.byKind;
    for (int c = 0; c < 4; ++c)
        k.rcLayout[c] = {int(key.rcLayout[c].left), int(key.rcLayout[c].top), int(key.rcLayout[c].right),
                         int(key.rcLayout[c].bottom)};
    for (size_t i = 0; i < 12; ++i)
        if (!key.lpszBitmap[i].empty())
            k.names[i] = "BMP\\" + std::string(key.lpszBitmap[i]);
    return k;
}

WORD GetKeySlotFlags(int type, int slot) {
    return GetKeySlot(type, slot).wFlags;
}

void ClearKeySlotFlags(int type, int slot) {
    if (Valid(type, slot))
        g_cleared[type][slot / 64].fetch_or(uint64_t(1) << (slot % 64));
}

int GetDeviceTypeFlags(int type) {
    if (type >= 0 && type < kDeviceTypeSlots)
        return g_DeviceKeyLayout[size_t(type)].iFlags;
    return 0;
}

void RestoreKeySlotFlags() {
    for (auto& type : g_cleared)
        for (auto& bits : type)
            bits = 0;
}

void LayOutKeySlots(const std::function<CVtxButton*(int)>& button, int type, int layoutClass, bool supervisor,
                    bool highUser) {
    for (int k = 0; k < kKeySlotCount; ++k) {
        CVtxButton* b = button(k);
        if (!b)
            continue;
        const KeySlot slot = GetKeySlot(type, k);
        if (!(slot.wFlags & KEY_PRESENT)) {
            b->hide();
            continue;
        }
        // layoutClass indexes rcLayout unchecked, so it must be 0..3.
        b->setGeometry(slot.rcLayout[layoutClass].ToQRect());
        bool show = true;
        if ((slot.wFlags & KEY_SUPERVISOR) && !supervisor)
            show = false;
        if ((slot.wFlags & KEY_HIGH_USER) && !highUser)
            show = false;
        b->setVisible(show);
        b->setEnabled((slot.wFlags & KEY_ENABLED) != 0);
    }
}
