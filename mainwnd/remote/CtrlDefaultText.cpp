/*
 * Generates the default control-file text as one string. It holds a commented header, a device
 * count of 1, and one device block with a name, a parameter, a power command, three panels of key
 * sections and a display setting, followed by the closing markers. Each key section is a bracketed
 * name, one six-field command row and a blank line. Row builds that row from a key byte, or a
 * zeroed row for keys without one. Every line, including the last, ends with a newline.
 */
#include "mainwnd/remote/CtrlDefaultText.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// The border line above and below the header; it starts with ';' like every header line.
constexpr std::string_view kRule = ";=====================================================================";

// Header lines that explain the file format to people editing it; each starts with ';'.
constexpr std::array<std::string_view, 14> kHeader = {
    ";=  This file is used to assign our video's device.",
    ";=  Device Number can't be less than active device.",
    ";=  Last column must be blank, otherwise it will be wrong.",
    ";=  At least one [End] command at end of this file. it mean the end of",
    ";=  file.",
    ";=  Notice : Each server CtrlFile.ini need to synchronization.",
    ";=  The order of command queue:",
    ";=  (Length) (Command1...Command2...) (Repeat times) (Repeat interval)",
    ";=  Length mean Command number.",
    ";=  '%d'      :     it is reserved for Ombrix to choose Device ID.",
    ";=  ';'       :     comment.",
    ";=  '[]'      :     Mark of command name.",
    ";=  '%0~%9'   :     Reserve value (only support 10 item).",
    ";=  End       :     end of device.",
};

// One key section: its bracketed name and its key byte.
struct KeyRow {
    std::string_view section;
    int key; // the key byte, or -1 for an empty row
};

// The channel panel: one section a key (the file has no "[Channel]" section).
constexpr std::array<KeyRow, 18> kChannelPanel = {{{"[CH1]", 0x31},
                                                   {"[CH2]", 0x32},
                                                   {"[CH3]", 0x33},
                                                   {"[CH4]", 0x34},
                                                   {"[CH5]", -1},
                                                   {"[CH6]", -1},
                                                   {"[CH7]", -1},
                                                   {"[CH8]", -1},
                                                   {"[CH9]", -1},
                                                   {"[CH10]", -1},
                                                   {"[CH11]", -1},
                                                   {"[CH12]", -1},
                                                   {"[CH13]", -1},
                                                   {"[CH14]", -1},
                                                   {"[CH15]", -1},
                                                   {"[CH16]", -1},
                                                   {"[UP_PIP]", 0x70},
                                                   {"[UP_QUAD]", 0x51}}};

// Of the 18 view sections, only PIP, POP and QUAD carry a key byte.
constexpr std::array<KeyRow, 18> kViewPanel = {{{"[4CUT]", -1},
                                                {"[9CUT]", -1},
                                                {"[16CUT]", -1},
                                                {"[PIP]", 0x70},
                                                {"[POP]", 0x5A},
                                                {"[71013]", -1},
                                                {"[AUTO]", -1},
                                                {"[ESC]", -1},
                                                {"[VCR]", -1},
                                                {"[LIVE]", -1},
                                                {"[QUAD]", 0x51},
                                                {"[FREEZE]", -1},
                                                {"[ZOOM_IN]", -1},
                                                {"[ZOOM_OUT]", -1},
                                                {"[FOCUS_IN]", -1},
                                                {"[FOCUS_OUT]", -1},
                                                {"[PLUSE]", -1},
                                                {"[MINUS]", -1}}};

// The joystick sections reuse bytes of other keys, for example JOYSTICK_LEFT shares 0x4C with REW.
constexpr std::array<KeyRow, 17> kControlPanel = {{{"[ZOOM]", 0x5A},
                                                   {"[SELECT]", -1},
                                                   {"[LOCK]", 0x4B},
                                                   {"[SEARCH]", 0x73},
                                                   {"[ENTER]", 0x0D},
                                                   {"[STOP]", 0x4E},
                                                   {"[RECORD]", 0x72},
                                                   {"[REW]", 0x4C},
                                                   {"[FAST]", 0x52},
                                                   {"[PAUSE]", 0x55},
                                                   {"[SLOW]", 0x53},
                                                   {"[PLAY]", 0x50},
                                                   {"[JOYSTICK_LEFT]", 0x4C},
                                                   {"[JOYSTICK_UP]", 0x55},
                                                   {"[JOYSTICK_MENU]", 0x4D},
                                                   {"[JOYSTICK_DOWN]", 0x4E},
                                                   {"[JOYSTICK_RIGHT]", 0x52}}};

// "0x05    0xFF    0xC0    0x%d    0xKK    0x7F", or the empty row.
std::string Row(int key) {
    // "%%d" writes a literal "%d" into the row, the device-id placeholder the header describes.
    // Row(0x57) gives "0x05    0xFF    0xC0    0x%d    0x57    0x7F".
    char buf[64];
    if (key < 0)
        std::snprintf(buf, sizeof buf, "0x00    0xFF    0xC0    0x%%d    0x00    0x7F");
    else
        std::snprintf(buf, sizeof buf, "0x05    0xFF    0xC0    0x%%d    0x%02X    0x7F", unsigned(key));
    // The key prints as two upper-case hex digits, so 0x0D appears as "0D".
    return buf;
}

void Line(std::string& text, std::string_view line) {
    text.append(line);
    text.push_back('\n');
}

// Writes three lines per entry, so an 18-entry panel adds 54 lines.
template <size_t N> void Groups(std::string& text, const std::array<KeyRow, N>& rows) {
    for (const KeyRow& r : rows) {
        Line(text, r.section);
        Line(text, Row(r.key));
        Line(text, "");
    }
}

} // namespace

std::string DefaultCtrlFileText() {
    std::string text;
    Line(text, kRule);
    for (std::string_view l : kHeader)
        Line(text, l);
    Line(text, kRule);
    Line(text, "");
    // The device count matches the single device block written below.
    Line(text, "[Device Number]");
    Line(text, "1");
    Line(text, "");
    Line(text, ";;;;;;;;;;;;;;;;;;;;;;;;");
    Line(text, ";;;;    Device 1    ;;;;");
    Line(text, ";;;;;;;;;;;;;;;;;;;;;;;;");
    Line(text, "");
    Line(text, "[Device Name]");
    Line(text, "ZQK32S");
    Line(text, "");
    Line(text, "[Parameter]");
    // Sets reserve value %0, one of the ten the header allows.
    Line(text, "%0 = 0x11");
    Line(text, "");
    Line(text, "[Power]");
    Line(text, Row(0x57));
    Line(text, "");
    // Each MAX comment matches the size of the array that follows it.
    Line(text, ";Channel Panel : MAX = 18");
    Groups(text, kChannelPanel);
    Line(text, ";View Panel : MAX = 18");
    Groups(text, kViewPanel);
    Line(text, ";Control Panel : MAX = 17");
    Groups(text, kControlPanel);
    Line(text, "; Device Setting");
    Line(text, "[DISPLAY]");
    Line(text, "0x01");
    Line(text, "");
    // The end markers close the file, as the header requires at least one End.
    Line(text, "[EOF]");
    Line(text, "End");
    return text;
}
