// One skin bitmap: where it lives under the program folder, its size, and
// how the skin generator draws it.
#pragma once

enum class SkinLook {
    Background,      // main window, key panel folded
    BackgroundPanel, // main window, key panel unfolded
    StatusBar,
    Button,  // key-panel key
    Turbo,   // key-panel key in turbo mode
    Round,   // round button (panel, power, login tools)
    Title,   // title-strip button
    Channel, // channel-strip button
    Arrow,   // channel-strip paging arrow
    Tool,    // toolbar button
    Icon,
    Frame, // window frame piece
    Panel, // plain dark panel
    Digit,
    Progress,
    Logo,
    Wide, // dialog push button with a caption
};

struct SkinEntry {
    const char* path; // relative to the program folder, exact case
    int width;
    int height;
    SkinLook look;
    const char* glyph; // symbol name, "text:..." for a caption, or the skin prefix
};

inline constexpr SkinEntry kSkinEntries[] = {
#include "res/skins/SkinList.inc"
// The skins of each window group, one list a group.
#if __has_include("res/skins/lists/login.inc")
#include "res/skins/lists/login.inc"
#endif
#if __has_include("res/skins/lists/upgrade.inc")
#include "res/skins/lists/upgrade.inc"
#endif
#if __has_include("res/skins/lists/settings.inc")
#include "res/skins/lists/settings.inc"
#endif
#if __has_include("res/skins/lists/settings_system.inc")
#include "res/skins/lists/settings_system.inc"
#endif
#if __has_include("res/skins/lists/settings_alarm.inc")
#include "res/skins/lists/settings_alarm.inc"
#endif
#if __has_include("res/skins/lists/settings_search.inc")
#include "res/skins/lists/settings_search.inc"
#endif
#if __has_include("res/skins/lists/settings_backup.inc")
#include "res/skins/lists/settings_backup.inc"
#endif
};
