/*
 * Tests the fixed key-layout table that places each device type's 68 key slots in four layout
 * classes. Type 19's slots are checked against a full list of rectangles; every type is checked
 * for keys that overlap or leave the panel, and for shared keys standing where type 19 has them.
 * Flags, command IDs, bitmap names and key kinds are spot-checked for chosen types, together with
 * the mapping from a layout index to its class.
 */
#include "mainwnd/remote/DeviceKeyLayout.h"
#include "mainwnd/remote/DeviceKeyTypes.h"

#include <gtest/gtest.h>

namespace {

// Rectangles are half-open, so two keys that only share an edge do not overlap.
bool Overlap(const KeyRect& a, const KeyRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct Given {
    int slot;
    KeyRect vga;
    KeyRect qvga;
};

// Type 19 (the richest panel) as the key panel's documentation gives it.
std::vector<Given> Type19() {
    // Slots 0 to 15 sit in a row 19 pixels apart and 18 wide: slot 15 spans VGA x 293 to 311, and
    // slot 18 starts at 312.
    std::vector<Given> g;
    for (LONG k = 0; k < 16; ++k)
        g.push_back({int(k), {8 + 19 * k, 568, 26 + 19 * k, 586}, {9 + 19 * k, 328, 27 + 19 * k, 346}});
    const Given rest[] = {
        {18, {312, 568, 331, 586}, {9, 349, 28, 367}},    {19, {332, 568, 351, 586}, {29, 349, 48, 367}},
        {20, {352, 568, 371, 586}, {49, 349, 68, 367}},   {25, {649, 629, 663, 643}, {331, 409, 345, 423}},
        {34, {372, 568, 391, 586}, {69, 349, 88, 367}},   {35, {392, 568, 411, 586}, {89, 349, 108, 367}},
        {45, {422, 602, 452, 625}, {9, 371, 39, 393}},    {46, {578, 578, 592, 592}, {260, 357, 274, 371}},
        {47, {45, 602, 71, 625}, {9, 401, 35, 423}},      {48, {462, 602, 492, 625}, {49, 371, 79, 393}},
        {49, {84, 602, 110, 625}, {48, 401, 74, 423}},    {50, {123, 602, 149, 625}, {87, 401, 113, 423}},
        {51, {162, 602, 188, 625}, {126, 401, 152, 423}}, {52, {201, 602, 227, 624}, {165, 401, 191, 423}},
        {53, {240, 602, 266, 625}, {204, 401, 230, 423}}, {54, {580, 600, 601, 623}, {262, 379, 283, 402}},
        {55, {610, 577, 631, 595}, {292, 356, 313, 374}}, {56, {610, 600, 631, 623}, {292, 379, 313, 402}},
        {57, {610, 627, 631, 645}, {292, 406, 313, 424}}, {58, {639, 600, 657, 623}, {321, 379, 338, 402}},
        {59, {649, 578, 663, 592}, {331, 357, 345, 371}}, {60, {578, 629, 592, 643}, {260, 409, 274, 423}},
        {61, {657, 659, 692, 673}, {313, 441, 348, 455}}, {64, {412, 568, 431, 586}, {109, 349, 128, 367}},
        {65, {432, 568, 451, 586}, {129, 349, 148, 367}}, {66, {452, 568, 470, 586}, {149, 349, 167, 367}},
    };
    g.insert(g.end(), std::begin(rest), std::end(rest));
    return g;
}

// Shifts a rectangle down by dy without changing its size.
KeyRect Down(KeyRect r, LONG dy) {
    return {r.left, r.top + dy, r.right, r.bottom + dy};
}

} // namespace

TEST(DeviceKeyLayout, Type19HasExactlyItsSlotsAtTheGivenRectangles) {
    const DeviceKeyLayout_Struct& t = g_DeviceKeyLayout[19];
    const auto given = Type19();
    // Marks which slots the list names; every other slot must have no flags at all.
    std::vector<bool> listed(68, false);
    for (const Given& g : given) {
        SCOPED_TRACE(g.slot);
        listed[size_t(g.slot)] = true;
        const KeyButton_Struct& k = t.key[size_t(g.slot)];
        EXPECT_EQ(k.wFlags & (KEY_ENABLED | KEY_PRESENT), KEY_ENABLED | KEY_PRESENT);
        EXPECT_EQ(k.rcLayout[N_VGA], g.vga);
        EXPECT_EQ(k.rcLayout[N_QVGA], g.qvga);
        // The P_VGA rectangle is the N_VGA one moved down 96 pixels, and P_QVGA is N_QVGA moved
        // down 48.
        EXPECT_EQ(k.rcLayout[P_VGA], Down(g.vga, 96));
        // Slot 58 is the one exception: moving its QVGA rectangle down 48 would give
        // {321,427,338,450}, while the table holds right 339 and bottom 448.
        if (g.slot == 58)
            EXPECT_EQ(k.rcLayout[P_QVGA], (KeyRect{321, 427, 339, 448}));
        else
            EXPECT_EQ(k.rcLayout[P_QVGA], Down(g.qvga, 48));
    }
    for (int s = 0; s < 68; ++s)
        if (!listed[size_t(s)]) {
            EXPECT_EQ(t.key[size_t(s)].wFlags, 0) << "slot " << s;
        }
    EXPECT_EQ(t.lpszName, "ZQ K87R");
}

TEST(DeviceKeyLayout, NoTypeHasOverlappingKeysAndAllStayInThePanel) {
    // One bound per class, in rcLayout order N_VGA, N_QVGA, P_VGA, P_QVGA. The P bounds are the N
    // bounds moved down 96 and 48.
    const KeyRect bounds[4] = {
        {8, 568, 692, 673}, {9, 328, 348, 455}, {8, 664, 692, 769}, {9, 376, 348, 503}};
    for (const DeviceKeyLayout_Struct& t : g_DeviceKeyLayout) {
        for (int c = 0; c < 4; ++c) {
            // Only present keys are checked. Each unordered pair of slots is compared once, since
            // b starts after a.
            for (int a = 0; a < 68; ++a) {
                const KeyButton_Struct& ka = t.key[size_t(a)];
                if (!(ka.wFlags & KEY_PRESENT))
                    continue;
                const KeyRect& r = ka.rcLayout[c];
                EXPECT_TRUE(r.left >= bounds[c].left && r.right <= bounds[c].right &&
                            r.top >= bounds[c].top && r.bottom <= bounds[c].bottom && r.left < r.right &&
                            r.top < r.bottom)
                    << "type " << t.iType << " slot " << a << " class " << c;
                for (int b = a + 1; b < 68; ++b) {
                    const KeyButton_Struct& kb = t.key[size_t(b)];
                    if (kb.wFlags & KEY_PRESENT) {
                        EXPECT_FALSE(Overlap(r, kb.rcLayout[c]))
                            << "type " << t.iType << " slots " << a << " and " << b << " class " << c;
                    }
                }
            }
        }
    }
}

// Slots 46 and 54 to 60, wherever a type has them, must match type 19's rectangles in all four
// classes.
TEST(DeviceKeyLayout, SharedKeysStandAtTheSamePlaceOnEveryType) {
    for (const DeviceKeyLayout_Struct& t : g_DeviceKeyLayout)
        for (int slot : {46, 54, 55, 56, 57, 58, 59, 60})
            if (t.key[size_t(slot)].wFlags & KEY_PRESENT) {
                for (int c = 0; c < 4; ++c) {
                    EXPECT_EQ(t.key[size_t(slot)].rcLayout[c],
                              g_DeviceKeyLayout[19].key[size_t(slot)].rcLayout[c])
                        << "type " << t.iType << " slot " << slot;
                }
            }
}

TEST(DeviceKeyLayout, FlagsIdsAndStylesFollowTheTypes) {
    const auto& L = g_DeviceKeyLayout;
    EXPECT_EQ(L[0].iFlags, 3);
    EXPECT_EQ(L[9].iFlags, 1);
    EXPECT_EQ(L[10].iFlags, 0);
    EXPECT_EQ(L[15].iFlags, 1);
    // Type 0 has no keys at all.
    for (int s = 0; s < 68; ++s)
        EXPECT_EQ(L[0].key[size_t(s)].wFlags, 0);
    EXPECT_EQ(L[15].key[61].wFlags, KEY_ENABLED | KEY_PRESENT | KEY_SUPERVISOR);
    EXPECT_EQ(L[15].key[44].wFlags, KEY_ENABLED | KEY_PRESENT | KEY_RELOAD | KEY_HIGH_USER);
    EXPECT_EQ(L[15].key[52].rcLayout[N_QVGA].bottom, 422);
    EXPECT_EQ(L[15].key[52].rcLayout[P_QVGA].bottom, 471);
    EXPECT_EQ(L[18].key[24].wFlags, KEY_ENABLED | KEY_PRESENT | KEY_NO_PELCO);
    EXPECT_EQ(L[18].key[67].wFlags, KEY_ENABLED | KEY_PRESENT | KEY_TIP_FIRST);
    EXPECT_EQ(L[18].key[67].byKind, kKeyKindTwoState);
    EXPECT_EQ(L[18].key[67].lpszBitmap[2], "ptz_preset.bmp");
    EXPECT_EQ(L[19].key[67].byKind, kKeyKindPlain);
    EXPECT_EQ(L[21].key[59].wFlags, KEY_ENABLED | KEY_PRESENT | KEY_TIP_SECOND);
    // These five types share the same first and last key command IDs: 8333 at slot 0 and 8348 at
    // slot 15.
    for (int type : {8, 11, 17, 18, 25}) {
        EXPECT_EQ(L[size_t(type)].key[0].wCommandID, 8333);
        EXPECT_EQ(L[size_t(type)].key[15].wCommandID, 8348);
        EXPECT_EQ(L[size_t(type)].key[15].wCommandID2, 8265);
    }
    EXPECT_EQ(L[19].key[0].wCommandID, 8250);
    EXPECT_EQ(L[20].key[20].wCommandID, 8573);
    EXPECT_EQ(L[20].key[20].wCommandID2, 8573);
    EXPECT_EQ(L[20].key[20].lpszBitmap[0], "cut8.bmp");
    EXPECT_EQ(L[19].key[20].wCommandID2, 8273);
    EXPECT_EQ(L[19].key[25].wCommandID2, 8319);
    EXPECT_EQ(L[19].key[34].lpszBitmap[5], "2pluse.bmp");
    EXPECT_EQ(L[19].key[54].lpszBitmap[6], "P_VGA_LEFT.bmp");
    // Layout indexes beyond 0 to 3 map onto one of the four classes.
    EXPECT_EQ(KeyLayoutClassOf(4), N_QVGA);
    EXPECT_EQ(KeyLayoutClassOf(5), P_QVGA);
    EXPECT_EQ(KeyLayoutClassOf(8), P_VGA);
}
