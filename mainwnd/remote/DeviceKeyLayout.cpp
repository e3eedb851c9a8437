/*
 * Computes at compile time the key layout of every device type: for each of the 68 key slots, its
 * command and tooltip ids, images, kind, flags and four rectangles. BuildType walks the slots in
 * order and places each present key at the next free place of its class's row, so an absent key
 * leaves no gap and later keys of that row move left. Fixed keys take positions from a table
 * instead. BuildAll fills the global table, and a row that would pass its limit throws, which
 * fails the constant evaluation and so the build.
 */
#include "mainwnd/remote/DeviceKeyLayout.h"

#include "mainwnd/remote/DeviceKeySlots.h"
#include "mainwnd/remote/DeviceKeyTypes.h"

#include <stdexcept>

namespace {

// Where keys go. The panel packs each kind of key into its own row:
// channel keys and the small keys along the top, the transport keys and the
// wide keys in the row below (N_QVGA: small, wide and transport keys in three
// rows under the channel row). The joystick cross, ENTER, TURBO, PTZ
// control, search, R.E.T.R. and ACTION/PRESET stand at the same place on
// every type.
enum class KeyClass { Channel, Small, Wide, Transport, Fixed };

// Example: slot 10 is Channel, 47 Transport, 48 Wide, 58 Fixed and 62 Small. Every slot not named
// in a test here is Small.
constexpr KeyClass ClassOf(int slot) {
    if (slot <= 15)
        return KeyClass::Channel;
    if (slot == 25 || slot == 46 || (slot >= 54 && slot <= 61) || slot == 67)
        return KeyClass::Fixed;
    if (slot == 47 || (slot >= 49 && slot <= 53))
        return KeyClass::Transport;
    if ((slot >= 40 && slot <= 45) || slot == 48)
        return KeyClass::Wide;
    return KeyClass::Small;
}

struct FixedKey {
    int slot;
    KeyRect vga;
    KeyRect qvga;
};

// Rectangles are left, top, right, bottom, for N_VGA and then N_QVGA. Every Fixed slot of ClassOf
// has an entry here. Slots 61 and 67 share one place, and each type's present list decides which
// of them appears.
constexpr FixedKey kFixedKeys[] = {
    {25, {649, 629, 663, 643}, {331, 409, 345, 423}}, {46, {578, 578, 592, 592}, {260, 357, 274, 371}},
    {54, {580, 600, 601, 623}, {262, 379, 283, 402}}, {55, {610, 577, 631, 595}, {292, 356, 313, 374}},
    {56, {610, 600, 631, 623}, {292, 379, 313, 402}}, {57, {610, 627, 631, 645}, {292, 406, 313, 424}},
    {58, {639, 600, 657, 623}, {321, 379, 338, 402}}, {59, {649, 578, 663, 592}, {331, 357, 345, 371}},
    {60, {578, 629, 592, 643}, {260, 409, 274, 423}}, {61, {657, 659, 692, 673}, {313, 441, 348, 455}},
    {67, {657, 659, 692, 673}, {313, 441, 348, 455}}, // ACTION/PRESET: only on types without R.E.T.R.
};

// One row of keys: the next key's left edge, its pitch, width and limit.
struct Row {
    LONG x, top, bottom, pitch, width, limit;
    // Example: vgaTop starts at x 8, so its first 18-wide key spans 8 to 26 and the next starts at
    // 27 with pitch 19. The limit is checked against the right edge, not the pitch.
    constexpr KeyRect Next(LONG w) {
        if (x + w > limit)
            throw std::logic_error("key row overflows"); // fails the build
        KeyRect r{x, top, x + w, bottom};
        x += pitch;
        return r;
    }
};

constexpr KeyRect Shift(KeyRect r, LONG dy) {
    return {r.left, r.top + dy, r.right, r.bottom + dy};
}

// Channel keys of these types get the "Preset" tooltips in BuildType.
constexpr bool IsPtzType(int type) {
    return type == 8 || type == 11 || type == 17 || type == 18 || type == 25;
}

// Type-specific overrides are checked first, and any other slot takes its default images from
// kKeySlots. For type 0, slots 42 to 45 index the four name arrays by slot - 42.
constexpr KeyImages ImagesOf(int type, int slot) {
    if (slot == 20 && (type == 20 || type == 22))
        return AllClasses("cut8.bmp", "cut8_a.bmp", "cut8.bmp");
    if (slot == 34 && (type == 14 || type == 19 || type == 20 || type == 22))
        return {"pluse.bmp", "pluse_a.bmp", "pluse.bmp", "pluse.bmp", "pluse_a.bmp", "2pluse.bmp",
                "pluse.bmp", "pluse_a.bmp", "pluse.bmp", "pluse.bmp", "pluse_a.bmp", "pluse.bmp"};
    if (slot == 34 && (type == 21 || type == 23))
        return AllClasses("pluse.bmp", "pluse_a.bmp", "pluse.bmp");
    if (slot == 35 && type >= 19 && type <= 23)
        return AllClasses("minus.bmp", "minus_a.bmp", "minus.bmp");
    if (slot == 35 && type == 14)
        return AllClasses("minus.bmp", "minus_a.bmp", "minus.bmp");
    if (slot == 39 && (type == 9 || type == 15 || type == 16))
        return AllClasses("control_panel_enter.bmp", "control_panel_enter_down.bmp",
                          "control_panel_enter.bmp");
    if (slot == 67 && (type == 18 || type == 25))
        return TwoState("ptz_action.bmp", "ptz_action.bmp", "ptz_preset.bmp", "ptz_preset.bmp");
    if (type == 0 && slot >= 42 && slot <= 45) {
        constexpr std::string_view vgaOver[] = {"VGA_room_over.bmp", "VGA_select_over.bmp",
                                                "VGA_lock_over.bmp", "VGA_search_over.bmp"};
        constexpr std::string_view vgaPlain[] = {"VGA_room.bmp", "VGA_select.bmp", "VGA_lock.bmp",
                                                 "VGA_search.bmp"};
        constexpr std::string_view qvga[] = {"room.bmp", "select.bmp", "lock.bmp", "search.bmp"};
        constexpr std::string_view qvgaOver[] = {"room_a.bmp", "select_a.bmp", "lock_a.bmp", "search_a.bmp"};
        const int i = slot - 42;
        return VgaQvga(vgaPlain[i], vgaOver[i], vgaPlain[i], qvga[i], qvgaOver[i], qvga[i]);
    }
    return kKeySlots[size_t(slot)].images;
}

constexpr WORD FlagsOf(const DeviceKeyType_Struct& t, int slot) {
    // An absent key gets no flags at all, so it is neither enabled nor placed.
    if (!SlotListHas(t.present, slot))
        return 0;
    WORD f = KEY_ENABLED | KEY_PRESENT;
    if (SlotListHas(t.reload4, slot))
        f |= KEY_RELOAD;
    if (SlotListHas(t.level20, slot))
        f |= KEY_SUPERVISOR;
    if (SlotListHas(t.weight40, slot))
        f |= KEY_HIGH_USER;
    if (SlotListHas(t.first80, slot))
        f |= KEY_TIP_FIRST;
    if (SlotListHas(t.second100, slot))
        f |= KEY_TIP_SECOND;
    if (SlotListHas(t.noPelco200, slot))
        f |= KEY_NO_PELCO;
    return f;
}

constexpr DeviceKeyLayout_Struct BuildType(int type) {
    const DeviceKeyType_Struct& t = kDeviceKeyTypes[size_t(type)];
    DeviceKeyLayout_Struct layout;
    layout.lpszName = kDeviceTypeNames[size_t(type)];
    layout.iFlags = t.iFlags;
    layout.iType = type;

    // N_VGA rows: channels and small keys from the left of the top row;
    // transport keys from x 45 and wide keys from x 422 in the second row.
    Row vgaTop{8, 568, 586, 19, 18, 576};
    Row vgaTransport{45, 602, 625, 39, 26, 420};
    Row vgaWide{422, 602, 625, 40, 30, 576};
    // N_QVGA rows: channels, small keys, wide keys, transport keys.
    Row qChannel{9, 328, 346, 19, 18, 348};
    Row qSmall{9, 349, 367, 20, 19, 258};
    Row qWide{9, 371, 393, 40, 30, 258};
    Row qTransport{9, 401, 423, 39, 26, 258};
    bool smallStarted = false;

    for (int slot = 0; slot < 68; ++slot) {
        KeyButton_Struct& k = layout.key[size_t(slot)];
        const KeySlot_Struct& s = kKeySlots[size_t(slot)];
        k.iSlot = slot;
        // wCommandID2 takes the slot's command id and wCommandID its tooltip id. The PTZ and "8
        // CUT" cases below change the tooltip, and "8 CUT" also changes the command.
        k.wCommandID2 = s.wCommandID;
        k.wCommandID = s.wTooltipID;
        if (slot <= 15 && IsPtzType(type))
            k.wCommandID = WORD(8333 + slot); // "Preset 1".."Preset 16"
        if (slot == 20 && (type == 20 || type == 22))
            k.wCommandID = k.wCommandID2 = 8573; // "8 CUT"
        k.lpszBitmap = ImagesOf(type, slot);
        const bool twoState = (slot >= 59 && slot <= 61) || (slot == 67 && (type == 18 || type == 25));
        k.byKind = twoState ? kKeyKindTwoState : kKeyKindPlain;
        k.wFlags = FlagsOf(t, slot);
        // Absent keys keep their ids and images but take no row space, so the next key of their
        // class takes this place.
        if (!(k.wFlags & KEY_PRESENT))
            continue;

        KeyRect vga, qvga;
        switch (ClassOf(slot)) {
        case KeyClass::Channel:
            vga = vgaTop.Next(18);
            qvga = qChannel.Next(18);
            break;
        case KeyClass::Small: {
            if (!smallStarted) { // small keys follow the channel keys at a pitch of 20
                vgaTop.pitch = 20;
                smallStarted = true;
            }
            // Slot 66 is one pixel narrower. With qSmall starting at 9 and pitch 20, slot 66 of
            // type 19 lands at 9 + 7*20 = 149 as that type's eighth small key, which the assert
            // below checks.
            const LONG w = slot == 66 ? 18 : 19;
            vga = vgaTop.Next(w);
            qvga = qSmall.Next(w);
            break;
        }
        case KeyClass::Wide:
            vga = vgaWide.Next(30);
            qvga = qWide.Next(30);
            break;
        case KeyClass::Transport:
            vga = vgaTransport.Next(26);
            qvga = qTransport.Next(26);
            if (slot == 52 && type == 19)
                vga.bottom = 624;
            break;
        case KeyClass::Fixed:
            // Every fixed slot has a table entry, so vga and qvga are always set here.
            for (const FixedKey& f : kFixedKeys)
                if (f.slot == slot) {
                    vga = f.vga;
                    qvga = f.qvga;
                }
            break;
        }
        k.rcLayout[N_VGA] = vga;
        k.rcLayout[N_QVGA] = qvga;
        // The P_ layouts reuse the N_ ones moved down by 96 and 48 pixels, except for the two
        // rectangles overridden below.
        k.rcLayout[P_VGA] = Shift(vga, 96);
        k.rcLayout[P_QVGA] = Shift(qvga, 48);
        if (slot == 58)
            k.rcLayout[P_QVGA] = {321, 427, 339, 448};
        if (slot == 52 && type == 15)
            k.rcLayout[N_QVGA].bottom = 422;
    }
    return layout;
}

// Runs BuildType for each type. Because this is evaluated at compile time, every row-overflow
// check runs during the build.
constexpr std::array<DeviceKeyLayout_Struct, kDeviceTypeCount> BuildAll() {
    std::array<DeviceKeyLayout_Struct, kDeviceTypeCount> all{};
    for (int type = 0; type < kDeviceTypeCount; ++type)
        all[size_t(type)] = BuildType(type);
    return all;
}

} // namespace

constexpr std::array<DeviceKeyLayout_Struct, kDeviceTypeCount> g_DeviceKeyLayout = BuildAll();

// Pins two computed rectangles, so a change to row origins, pitches or present lists that moves
// them fails the build.
static_assert(g_DeviceKeyLayout[19].key[0].rcLayout[N_VGA] == KeyRect{8, 568, 26, 586});
static_assert(g_DeviceKeyLayout[19].key[66].rcLayout[N_QVGA] == KeyRect{149, 349, 167, 367});
