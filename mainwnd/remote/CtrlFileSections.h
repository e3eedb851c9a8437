// The section names of the device-key file "CtrlFile.ini". A name's position
// is its section number; sections 2..68 hold the commands of key slots 0..66.
#pragma once

#include <array>
#include <string_view>

namespace ctrlfile {

// Lines under this header give the record count. A count that arrives after records already exist
// is refused, so only one array is ever made.
inline constexpr int kSectionDeviceNumber = 0;
// Each line here names the next record in order, up to the declared count. The device sections
// that follow fill that record until the next name.
inline constexpr int kSectionDeviceName = 1;
// Key sections are contiguous from here: section s fills cmdKey[s - kSectionFirstKey], so [CH1]
// fills cmdKey[0] and [CH16] fills cmdKey[15].
inline constexpr int kSectionFirstKey = 2;
// [SEQUENCE] is the last key section and fills cmdKey[66]. DataLine's key-range test uses these
// two bounds, so they must match the table below.
inline constexpr int kSectionLastKey = 68;
// Each line here sets one byParam entry from a '%' digit and the hex after the next 'X'. A
// command's owner pointer leads back to these values.
inline constexpr int kSectionParameter = 69;
// One command row for the record, parsed exactly like a key row and stored in cmdPower.
inline constexpr int kSectionPower = 70;
// Only an "END" line here ends reading. Other lines are skipped silently, and no line after END is
// read.
inline constexpr int kSectionEof = 71;
// The record's display byte, taken from the two characters after the first 'X' of a line.
inline constexpr int kSectionDisplay = 72;

// A name's position is its section number, so inserting or moving a name renumbers every later
// section and the key slot it fills; the static_asserts below catch such a shift. Lines are
// upper-cased before lookup, so "[ch1]" in the file matches "[CH1]", but "[CH1] " with a trailing
// blank matches nothing.
inline constexpr std::array<std::string_view, 73> kSectionNames = {"[DEVICE NUMBER]",
                                                                   "[DEVICE NAME]",
                                                                   "[CH1]",
                                                                   "[CH2]",
                                                                   "[CH3]",
                                                                   "[CH4]",
                                                                   "[CH5]",
                                                                   "[CH6]",
                                                                   "[CH7]",
                                                                   "[CH8]",
                                                                   "[CH9]",
                                                                   "[CH10]",
                                                                   "[CH11]",
                                                                   "[CH12]",
                                                                   "[CH13]",
                                                                   "[CH14]",
                                                                   "[CH15]",
                                                                   "[CH16]",
                                                                   "[UP_PIP]",
                                                                   "[UP_QUAD]",
                                                                   "[4CUT]",
                                                                   "[9CUT]",
                                                                   "[16CUT]",
                                                                   "[PIP]",
                                                                   "[POP]",
                                                                   "[71013]",
                                                                   "[AUTO]",
                                                                   "[ESC]",
                                                                   "[VCR]",
                                                                   "[LIVE]",
                                                                   "[QUAD]",
                                                                   "[FREEZE]",
                                                                   "[ZOOM_IN]",
                                                                   "[ZOOM_OUT]",
                                                                   "[FOCUS_IN]",
                                                                   "[FOCUS_OUT]",
                                                                   "[PLUSE]",
                                                                   "[MINUS]",
                                                                   "[REMOTE_RECORD]",
                                                                   "[REBOOT]",
                                                                   "[ESCAPE]",
                                                                   "[SEC_ENTER]",
                                                                   "[STOP_RECORD]",
                                                                   "[RECORDING]",
                                                                   "[ZOOM]",
                                                                   "[SELECT]",
                                                                   "[LOCK]",
                                                                   "[SEARCH]",
                                                                   "[ENTER]",
                                                                   "[STOP]",
                                                                   "[RECORD]",
                                                                   "[REW]",
                                                                   "[FAST]",
                                                                   "[PAUSE]",
                                                                   "[SLOW]",
                                                                   "[PLAY]",
                                                                   "[JOYSTICK_LEFT]",
                                                                   "[JOYSTICK_UP]",
                                                                   "[JOYSTICK_MENU]",
                                                                   "[JOYSTICK_DOWN]",
                                                                   "[JOYSTICK_RIGHT]",
                                                                   "[TURBO]",
                                                                   "[PTZ]",
                                                                   "[ALARM]",
                                                                   "[ZOOM_IN_MAX]",
                                                                   "[ZOOM_OUT_MAX]",
                                                                   "[DIGITAL_ZOOM]",
                                                                   "[SET]",
                                                                   "[SEQUENCE]",
                                                                   "[PARAMETER]",
                                                                   "[POWER]",
                                                                   "[EOF]",
                                                                   "[DISPLAY]"};

// The section number of a kept line, or -1 when it names no section.
constexpr int FindSection(std::string_view line) {
    // Compares the whole kept line with each name in turn. It is constexpr so that the asserts
    // below run at compile time.
    for (size_t i = 0; i < kSectionNames.size(); ++i)
        if (kSectionNames[i] == line)
            return int(i);
    // -1 makes DataLine refuse every data line until the next known header.
    return -1;
}

// These pin the table's layout: the first key section is 2 and the last is 68, which gives 67 key
// sections for slots 0 to 66.
static_assert(FindSection("[CH1]") == kSectionFirstKey);
static_assert(FindSection("[SEQUENCE]") == kSectionLastKey);
// Section 56 must fill key slot 54, which the key layout places as a fixed key, so the section
// order and the slot order stay aligned.
static_assert(FindSection("[JOYSTICK_LEFT]") == 54 + kSectionFirstKey);
// [DISPLAY] must stay the last name, at 72, matching the array size of 73.
static_assert(FindSection("[DISPLAY]") == kSectionDisplay);

} // namespace ctrlfile
