/*
 * Maps the account page's list positions to the level and life-time codes kept in the SECURE
 * section and back, and builds the list texts for those codes from the string table.
 */
#include "settings/system/AccountCodes.h"

#include "platform/StringTable.h"

namespace {

constexpr WORD kLevelCodes[] = {30, 20, 10, 0};
constexpr int32_t kLifeTimes[] = {1, 5, 10, 60, 1440, -1};

std::string Min() {
    return platform::LoadStringText(3021);
}

} // namespace

WORD LevelCodeOfIndex(int index) {
    return index >= 0 && index < 4 ? kLevelCodes[index] : 0;
}

int LevelIndexOfCode(int code) {
    for (int i = 0; i < 4; ++i) {
        if (kLevelCodes[i] == code)
            return i;
    }
    return 3;
}

std::string LevelListText(int code) {
    switch (code) {
    case 0:
        return platform::LoadStringText(3013);
    case 10:
        return platform::LoadStringText(3012);
    case 20:
        return platform::LoadStringText(8332);
    default:
        return platform::LoadStringText(3011);
    }
}

int32_t LifeTimeMinutesOfIndex(int index) {
    return index >= 0 && index < 6 ? kLifeTimes[index] : 1;
}

int LifeTimeIndexOfMinutes(int32_t minutes) {
    // Only the first five entries are searched, so -1, like any unmatched value, reaches the final
    // return of position 5.
    for (int i = 0; i < 5; ++i) {
        if (kLifeTimes[i] == minutes)
            return i;
    }
    return 5;
}

// The three special values are checked first; every other value is printed as a number.
std::string LifeTimeLoadText(int32_t minutes) {
    if (minutes == -1)
        return platform::LoadStringText(3018);
    if (minutes == 1440)
        return platform::LoadStringText(3019);
    if (minutes == 60)
        return platform::LoadStringText(3020);
    // The value is printed as unsigned, followed by a space and Min()'s text: 5 gives "5 " and
    // then that text.
    return std::to_string(static_cast<unsigned long>(static_cast<uint32_t>(minutes))) + " " + Min();
}

std::string LifeTimeEditText(int index) {
    switch (index) {
    case 0:
        return "1  " + Min();
    case 1:
        return "5  " + Min();
    case 2:
        return "10 " + Min();
    case 3:
        return platform::LoadStringText(3020);
    case 4:
        return platform::LoadStringText(3019);
    default:
        return platform::LoadStringText(3018);
    }
}
